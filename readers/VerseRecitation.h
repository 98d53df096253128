#pragma once

#include <QList>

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

// Where in the chunk the verse after this one is: found by its number, -1 when the chunk ends
// before it (the reader goes on with the next chunk's first verse).
int indexOfNextVerse(const QList<int> &numbers, int currentVerse);

} // namespace verserecitation
