#pragma once

#include "store/ChunkCut.h"

#include <QList>

// Where each juz begins, which surahs it takes and how the chunks it shares with its neighbours
// are cut. The first verses are those of the juz list that laid out the verse store; a juz
// takes every chunk of its surahs whole except at its boundary rows (where it begins or ends on
// a chunk border is left to the reader's start and budget).
class JuzBoundaryTable {
public:
    struct Juz {
        int firstSurah = 0;
        int firstVerse = 0;
        int lastSurah = 0; // the surahs from firstSurah to lastSurah are accepted
        QList<BoundaryRow> rows;
    };

    static constexpr int count = 30;

    // Null outside 1 to 30.
    static const Juz *juz(int number);
    static bool accepts(int juz, int surah);
    // The row for this surah and chunk in the juz, or null when the chunk is served whole.
    static const BoundaryRow *row(int juz, int surah, int chunk);
};
