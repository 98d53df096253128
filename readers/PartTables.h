#pragma once

#include "store/DataManagerHey.h"

#include <QList>
#include <QString>

// Where each juz and hizb starts in the verse store and how many verse records it holds, from
// the 604-page layout the bundle was made from (a juz or hizb runs up to the verse before the
// next one's start; juz 1 and hizb 1 also hold surah 2's opening basmala record).

struct PartOpening {
    int surah = 0;  // first surah
    int chunk = 0;  // first chunk of that surah: the next one when the first verse ends its chunk
                    // (the part's first chunk is then served with that verse before it)
    int budget = 0; // verse records of the part
};


namespace JuzStartTable {
constexpr int kJuzCount = 30;
// Juz 1 to 30; a number outside gives surah 0, chunk 0, budget 0.
PartOpening start(int juz);
// The juz's opening words, as the table of contents lists them.
QString openingWords(int juz);
} // namespace JuzStartTable

namespace HizbStartTable {
constexpr int kHizbCount = 60;
// Hizb 1 to 60; a number outside gives surah 0, chunk 0, budget 0.
PartOpening start(int hizb);
} // namespace HizbStartTable

namespace JuzRunTable {
// The verse runs of a juz 1 to 30, in reading order (surah 2's records are numbered from 0, its
// basmala line); none outside.
QList<VerseRun> runs(int juz);
} // namespace JuzRunTable
