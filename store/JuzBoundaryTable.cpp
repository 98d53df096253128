/*
 * Holds the fixed list of the 30 juz in reading order, each with its first verse, its last
 * accepted surah and its boundary rows. Lookups are by 1-based number. juzStart ends each juz at
 * the next entry's first verse.
 */
#include "store/JuzBoundaryTable.h"

namespace {

using C = ChunkCut;

// Entry i is juz i + 1. Surah 3's chunk 12 is split between juz 3 (FirstVerseOnly) and juz 4
// (AllButFirstVerse).
const QList<JuzBoundaryTable::Juz> &table() {
    static const QList<JuzBoundaryTable::Juz> juz = {
        {1, 1, 2, {}},
        {2, 142, 2, {}},
        {2, 253, 3, {{3, 12, C::FirstVerseOnly}}},
        {3, 93, 4, {{3, 12, C::AllButFirstVerse}}},
        {4, 24, 4, {}},
        {4, 148, 5, {{5, 15, C::AllButLastVerse}}},
        {5, 82, 6, {{5, 16, C::LastVerseOfPreviousThenChunk}}},
        {6, 111, 7, {}},
        {7, 88, 8, {}},
        {8, 41, 9, {{9, 14, C::AllButLastVerse}}},
        {9, 93, 11, {{9, 15, C::LastVerseOfPreviousThenChunk}}},
        {11, 6, 12, {}},
        {12, 53, 14, {}},
        {15, 1, 16, {}},
        {17, 1, 18, {}},
        {18, 75, 20, {}},
        {21, 1, 22, {}},
        {23, 1, 25, {}},
        {25, 21, 27, {}},
        {27, 56, 29, {}},
        {29, 46, 33, {}},
        {33, 31, 36, {}},
        {36, 28, 39, {}},
        {39, 32, 41, {}},
        {41, 47, 45, {}},
        {46, 1, 51, {}},
        {51, 31, 57, {}},
        {58, 1, 66, {}},
        {67, 1, 77, {}},
        {78, 1, 114, {}},
    };
    return juz;
}

} // namespace

const JuzBoundaryTable::Juz *JuzBoundaryTable::juz(int number) {
    if (number < 1 || number > count)
        return nullptr;
    return &table()[number - 1];
}

// Both ends are inclusive. Juz 2 (2:142, last surah 2) accepts only surah 2, and juz 30 accepts 78
// through 114.
bool JuzBoundaryTable::accepts(int number, int surah) {
    const Juz *j = juz(number);
    return j && surah >= j->firstSurah && surah <= j->lastSurah;
}

// Null for an invalid juz number or for a chunk with no row, which is then served whole.
const BoundaryRow *JuzBoundaryTable::row(int number, int surah, int chunk) {
    const Juz *j = juz(number);
    if (!j)
        return nullptr;
    for (const BoundaryRow &r : j->rows)
        if (r.surah == surah && r.chunk == chunk)
            return &r;
    return nullptr;
}
