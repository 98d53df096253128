/*
 * Holds the fixed list of the 60 hizbs in reading order, each with its first verse and its
 * boundary rows. A row names a surah, a chunk and a cut with its arguments. hizb() maps a 1-based
 * number to an entry. row() finds the cut for a surah and chunk within that hizb. hizbStart reads
 * the next entry's first verse as the end of the current hizb.
 */
#include "store/HizbBoundaryTable.h"

namespace {

using C = ChunkCut;

// Entry i is hizb i + 1, so the entries must stay in reading order and number exactly `count`. A
// chunk shared by two hizbs carries complementary rows in both. For example, surah 3's chunk 12 is
// FirstVerseOnly in hizb 6 and AllButFirstVerse in hizb 7.
const QList<HizbBoundaryTable::Hizb> &table() {
    static const QList<HizbBoundaryTable::Hizb> hizb = {
        {1, 1, {{2, 9, C::Positions, 0, 4}}},
        {2, 75, {{2, 9, C::Positions, 5, 6}}},
        {2, 142, {}},
        {2, 203, {}},
        {2, 253, {{3, 1, C::Positions, 0, 4}}},
        {3, 15, {{3, 2, C::PositionsOfPreviousThenChunk, 5, 5}, {3, 12, C::FirstVerseOnly}}},
        {3, 93, {{3, 12, C::AllButFirstVerse}, {3, 22, C::Positions, 0, 4}}},
        {3, 171, {{3, 22, C::AllButFirstK, 5}}},
        {4, 24, {{4, 15, C::FirstVerseOnly}}},
        {4, 88, {{4, 15, C::AllButFirstVerse}}},
        {4, 148, {{5, 6, C::Positions, 0, 2}}},
        {5, 27, {{5, 7, C::PositionsOfPreviousThenChunk, 3, 7}, {5, 15, C::AllButLastVerse}}},
        {5, 82, {{5, 16, C::LastVerseOfPreviousThenChunk}}},
        {6, 36, {}},
        {6, 111, {}},
        {7, 1, {}},
        {7, 88, {}},
        {7, 171, {}},
        {8, 41, {{9, 5, C::Positions, 0, 1}}},
        {9, 34, {{9, 6, C::PositionsOfPreviousThenChunk, 2, 4}, {9, 14, C::AllButLastVerse}}},
        {9, 93, {{9, 15, C::LastVerseOfPreviousThenChunk}}},
        {10, 26, {}},
        {11, 6, {{11, 10, C::Positions, 0, 1}}},
        {11, 84, {{11, 11, C::PositionsOfPreviousThenChunk, 2, 6}}},
        {12, 53, {}},
        {13, 19, {}},
        {15, 1, {{16, 5, C::Positions, 0, 7}}},
        {16, 51, {{16, 6, C::PositionsToEndOfPreviousThenChunk, 8}}},
        {17, 1, {{17, 10, C::Positions, 0, 1}}},
        {17, 99, {{17, 10, C::AllButFirstK, 2}}},
        {18, 75, {}},
        {20, 1, {}},
        {21, 1, {}},
        {22, 1, {}},
        {23, 1, {}},
        {24, 21, {}},
        {25, 21, {{26, 4, C::AllButLastVerse}}},
        {26, 111, {{26, 5, C::LastVerseOfPreviousThenChunk}}},
        {27, 56, {}},
        {28, 51, {}},
        {29, 46, {{31, 2, C::Positions, 0, 1}}},
        {31, 22, {{31, 2, C::AllButFirstK, 2}}},
        {33, 31, {{34, 3, C::FirstVerseOnly}}},
        {34, 24, {{34, 3, C::AllButFirstVerse}}},
        {36, 28, {{37, 5, C::Positions, 0, 17}}},
        {37, 145, {{37, 5, C::PositionsToEnd, 18}}},
        {39, 32, {}},
        {40, 41, {}},
        {41, 47, {{43, 2, C::Positions, 0, 0}}},
        {43, 24, {{43, 2, C::AllButFirstK, 1}}},
        {46, 1, {{48, 2, C::Positions, 0, 1}}},
        {48, 18, {{48, 2, C::AllButFirstK, 2}}},
        {51, 31, {}},
        {55, 1, {}},
        {58, 1, {}},
        {62, 1, {}},
        {67, 1, {}},
        {72, 1, {}},
        {78, 1, {}},
        {87, 1, {}},
    };
    // A function-local static, built on first call and never changed, so pointers handed out by
    // hizb() and row() stay valid for the life of the process.
    return hizb;
}

} // namespace

// 1-based: both 0 and 61 give null.
const HizbBoundaryTable::Hizb *HizbBoundaryTable::hizb(int number) {
    if (number < 1 || number > count)
        return nullptr;
    return &table()[number - 1];
}

// A linear search over the hizb's few rows that returns the first match. Null covers both an
// invalid hizb number and a chunk served whole.
const BoundaryRow *HizbBoundaryTable::row(int number, int surah, int chunk) {
    const Hizb *h = hizb(number);
    if (!h)
        return nullptr;
    for (const BoundaryRow &r : h->rows)
        if (r.surah == surah && r.chunk == chunk)
            return &r;
    return nullptr;
}
