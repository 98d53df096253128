/*
 * Adapts the shared part reader to juzs: the constructor fills the number and opening-words rows,
 * fetchPart and lastVerseOf go through the shared data manager, and each forward move appends the
 * shown chunk's verse count and saves the juz's list to the preferences.
 */
#include "readers/readbyjuzz.h"

#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "ui_readbyjuzz.h"

#include <QLabel>

readbyjuzz::readbyjuzz(QWidget *parent) : PartReader(parent) {
    for (int juz = 1; juz <= JuzStartTable::kJuzCount; ++juz) {
        juzznames << QString::number(juz);
        juzznamesinfo << JuzStartTable::openingWords(juz);
    }
}

readbyjuzz::~readbyjuzz() {
    delete ui;
}

void readbyjuzz::loadView() {
    ui = new Ui::readbyjuzz;
    ui->setupUi(this);
    bindOutlets(ui);
    bindPartOutlets();
}

void readbyjuzz::setPart(int part) {
    juzztapped = part;
    // Choosing another juz empties the chunk sizes so the saved list starts over for it.
    pagesdata.clear();
}

void readbyjuzz::forwardShown(int verses) {
    // `JuzChunkSizes`: the verse count of every chunk shown of the juz, kept under "juzz%d".
    pagesdata << QString::number(verses);
    // Example: for juz 3 after chunks of 7 then 9 verses, pagesdata is "7","9" and the key "juzz3"
    // stores the map whose "3" entry is that list.
    QVariantList sizes;
    for (const QString &size : pagesdata)
        sizes << size;
    juzzpagesdata.insert(QString::number(juzztapped), sizes);
    platform::Preferences::standard().setDictionary(QStringLiteral("juzz%1").arg(juzztapped), juzzpagesdata);
}

ServedChunk readbyjuzz::fetchPart(int part, int surah, int chunk) {
    // The data manager serves its current surah.
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    dm->SelectedSurah = surah;
    const PartChunk served = dm->fetchSpecificAyahsjuzz_withChunk(part, chunk);
    return {served.refused, served.ayahs, dm->chunkAvailable};
}

PartMoves::Verse readbyjuzz::lastVerseOf(int part) const {
    const PartStart start = DataManagerHey::DataManagerSharedInstance()->juzStart(part);
    return {start.lastSurah, start.lastVerse};
}
