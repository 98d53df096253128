#pragma once

#include "readers/PartReader.h"

#include <QVariantMap>

namespace Ui {
class readbyjuzz;
}

// The juz reader: one juz, opened by the juz index at its start with its verse budget; a juz read
// to the end of its budget counts for the day while a schedule is set.
class readbyjuzz : public PartReader {
    Q_OBJECT
public:
    explicit readbyjuzz(QWidget *parent = nullptr);
    ~readbyjuzz() override;

    void loadView() override;
    Ui::readbyjuzz *outlets() const { return ui; }

    void setJuzztapped(int juz) { juzztapped = juz; }
    void setSurahtapped(int surah) { surahtapped = surah; }

    QStringList juzznames;     // "1" to "30": the rows of the table of contents
    QStringList juzznamesinfo; // the opening words of each juz
    QStringList pagesdata;     // the verse count of every chunk shown, in order
    QVariantMap juzzpagesdata; // "%d" of the juz -> pagesdata

    ServedChunk fetchPart(int part, int surah, int chunk) override;

protected:
    int part() const override { return juzztapped; }
    void setPart(int part) override;
    PartOpening startOf(int part) const override { return JuzStartTable::start(part); }
    PartMoves::Verse lastVerseOf(int part) const override;
    int partCount() const override { return JuzStartTable::kJuzCount; }
    QString contentsRow(int row) const override { return juzznamesinfo.value(row); }
    QString titleAfterChoice(int part) const override { return juzznamesinfo.value(part - 1); }
    void forwardShown(int verses) override;

private:
    Ui::readbyjuzz *ui = nullptr;
};
