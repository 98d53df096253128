#pragma once

#include "store/ChunkCut.h"

#include <QList>

// Where each hizb begins and how the chunks it shares with its neighbours are cut. The first
// verses are those of the hizb-quarter list that laid out the verse store (a hizb is four
// quarters). Every chunk without a row is served whole: a hizb refuses no surah, and where it
// begins or ends on a chunk border is left to the reader's start and budget.
class HizbBoundaryTable {
public:
    struct Hizb {
        int firstSurah = 0;
        int firstVerse = 0;
        QList<BoundaryRow> rows;
    };

    static constexpr int count = 60;

    // Null outside 1 to 60.
    static const Hizb *hizb(int number);
    // The row for this surah and chunk in the hizb, or null when the chunk is served whole.
    static const BoundaryRow *row(int hizb, int surah, int chunk);
};
