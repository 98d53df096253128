#pragma once

#include "readers/PartIndexGrid.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include "store/VerseRecords.h"

namespace Ui {
class juzzcontroller;
}

// The juz index: thirty juz buttons; a tap opens the juz reader at the juz's start with the
// number of its verse records as the budget.
class juzzcontroller : public PartIndexGrid {
    Q_OBJECT
public:
    explicit juzzcontroller(QWidget *parent = nullptr);
    ~juzzcontroller() override;

    void loadView() override;
    void viewDidLoad() override;
    Ui::juzzcontroller *outlets() const { return ui; }

    // Collects the verse records of a juz's runs into juzzdata["juzz%d"]; nothing outside 1 to 30.
    void addjuzzdata(int juz);
    // Creates the juz reader at the start of juz n, sets the budget and pushes the reader.
    void loadFutureData(int juz);

    QStringList juzznames;                // "1" to "30"
    QHash<QString, QList<Ayah>> juzzdata; // "juzz%d" -> the juz's verse records

protected:
    int partCount() const override { return int(juzznames.size()); }
    QString buttonImage(int part, bool tablet) const override;
    void openPart(int part) override { loadFutureData(part); }

private:
    Ui::juzzcontroller *ui = nullptr;
};
