#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Which recitation a verse of a chunk asks for, and which verse follows it in continuous play;
// plain arithmetic over the verse numbers of the chunk shown.
namespace verserecitation {

struct RecitedVerse {
    int surah = 0;
    int verse = 0;
    bool isValid() const { return surah > 0 && verse > 0; }
};

// The verse at index in a chunk whose verses have these numbers: its own number, since the
// store numbers verses from 1. The opening basmala line (number 0) is the basmala's own
// recitation, surah 1 verse 1. An index outside the chunk gives none.
RecitedVerse verseAt(const QList<int> &numbers, int surah, int index);

// Where in the chunk the verse after this one is: found by its number, -1 when the chunk does not
// hold it.
int indexOfNextVerse(const QList<int> &numbers, int currentVerse);

// A verse of the text: its surah, its number in the store (surah 2's opening basmala line is 0)
// and the chunk of the surah that holds it.
struct VersePlace {
    int surah = 0;
    int verse = 0;
    int chunk = -1;
    bool isValid() const { return surah > 0 && chunk >= 0; }
};

// A surah's chunks as the store maps them: the chunk (as text) to its verses' numbers (as text).
using ChunkMap = QMap<QString, QStringList>;

// The chunk of the map that holds the verse; -1 when none does.
int chunkHolding(const ChunkMap &chunks, int verse);

// Where continuous play goes on after verse `verse` of `surah`: the next verse by number in that
// surah, else the first verse of the next surah, with the chunk that holds it. None after the
// last verse of the book. The verse that ended decides, whatever chunk is shown meanwhile.
VersePlace followingVerse(int surah, int verse, const std::function<ChunkMap(int surah)> &chunksOf);

} // namespace verserecitation
