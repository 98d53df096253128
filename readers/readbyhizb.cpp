/*
 * Adapts the shared part reader to hizbs: the constructor builds the table-of-contents rows,
 * loadView binds the shared and part outlets, and fetchPart and lastVerseOf take chunks and end
 * verses from the shared data manager.
 */
#include "readers/readbyhizb.h"

#include "store/DataManagerHey.h"
#include "ui_readbyhizb.h"

#include <QLabel>

readbyhizb::readbyhizb(QWidget *parent) : PartReader(parent) {
    for (int hizb = 1; hizb <= HizbStartTable::kHizbCount; ++hizb)
        hizbnames << QString::number(hizb);
}

readbyhizb::~readbyhizb() {
    delete ui;
}

void readbyhizb::loadView() {
    ui = new Ui::readbyhizb;
    ui->setupUi(this);
    bindOutlets(ui);
    bindPartOutlets();
}

// Resets the position and the shared budget together from the start table, so the next fetch
// begins at the hizb's first chunk.
void readbyhizb::updatecountforhizb(int hizb) {
    const PartOpening start = HizbStartTable::start(hizb);
    swipeValue = start.chunk;
    surahtapped = start.surah;
    DataManagerHey::DataManagerSharedInstance()->count = start.budget;
}

QString readbyhizb::titleAfterChoice(int) const {
    // The hizb reader titles a chosen hizb by its first surah.
    return surahName_Label->text();
}

ServedChunk readbyhizb::fetchPart(int part, int surah, int chunk) {
    // The data manager serves its current surah.
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    dm->SelectedSurah = surah;
    const PartChunk served = dm->fetchSpecificAyahshizb_withChunk(part, chunk);
    // chunkAvailable is taken from the manager after the fetch call has run.
    return {served.refused, served.ayahs, dm->chunkAvailable};
}

PartMoves::Verse readbyhizb::lastVerseOf(int part) const {
    const PartStart start = DataManagerHey::DataManagerSharedInstance()->hizbStart(part);
    return {start.lastSurah, start.lastVerse};
}
