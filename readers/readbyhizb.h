#pragma once

#include "readers/PartReader.h"

namespace Ui {
class readbyhizb;
}

// The hizb reader: one hizb, opened by the hizb index at its start with its verse budget; a hizb
// read to the end of its budget counts for the day while a schedule is set.
class readbyhizb : public PartReader {
    Q_OBJECT
public:
    explicit readbyhizb(QWidget *parent = nullptr);
    ~readbyhizb() override;

    void loadView() override;
    Ui::readbyhizb *outlets() const { return ui; }

    void setHizbtapped(int hizb) { hizbtapped = hizb; }
    void setJuzztapped(int juz) { juzztapped = juz; }
    void setSurahtapped(int surah) { surahtapped = surah; }
    // Puts the reader at the start of a hizb: its first chunk and surah and its budget.
    void updatecountforhizb(int hizb);

    int hizbtapped = 0;
    QStringList hizbnames; // "1" to "60": the rows of the table of contents

    ServedChunk fetchPart(int part, int surah, int chunk) override;

protected:
    int part() const override { return hizbtapped; }
    void setPart(int part) override { hizbtapped = part; }
    PartOpening startOf(int part) const override { return HizbStartTable::start(part); }
    PartMoves::Verse lastVerseOf(int part) const override;
    int partCount() const override { return HizbStartTable::kHizbCount; }
    QString contentsRow(int row) const override { return hizbnames.value(row); }
    QString titleAfterChoice(int) const override;
    bool forwardLoadsAtOnce() const override { return false; }

private:
    Ui::readbyhizb *ui = nullptr;
};
