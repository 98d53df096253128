// Juz and hizb chunk assembly: a chunk of the current surah cut to one part's verses, and where
// each part begins and ends in the verse store.
#include "platform/Log.h"
#include "store/DataManagerHey.h"
#include "store/HizbBoundaryTable.h"
#include "store/JuzBoundaryTable.h"

#include <algorithm>
#include <utility>

using platform::FetchRequest;
using platform::Predicate;

// A chunk with no boundary row is served whole. With a row, the cut decides which verses of the
// chunk, and possibly of the chunk before it, belong to the part. `refused` stays false either
// way.
PartChunk DataManagerHey::servePartChunk(const BoundaryRow *row, int surah, int chunk) {
    PartChunk served;
    if (!row) {
        served.ayahs = fetchSpecificAyahs_withChunk(surah, chunk);
        return served;
    }
    // Stays empty for chunk 0, or when the row's cut does not take the previous chunk. The cut is
    // then given an empty list.
    QList<Ayah> previous;
    if (cutTakesPreviousChunk(row->cut) && chunk > 0)
        previous = fetchSpecificAyahs_withChunk(surah, chunk - 1);
    // The requested chunk is fetched last, so that chunkAvailable describes it.
    const QList<Ayah> current = fetchSpecificAyahs_withChunk(surah, chunk);
    // applyChunkCut works from the row and both fetched lists, so the order of the two fetches
    // above does not change the verses served.
    served.ayahs = applyChunkCut(*row, previous, current);
    return served;
}

// A juz refuses a surah outside its firstSurah to lastSurah span, and refuses every surah for a
// number outside 1 to 30. For example, juz 3 (2:253, last surah 3) refuses surah 4. Clearing
// chunkAvailable stops the reader from stepping on.
PartChunk DataManagerHey::fetchSpecificAyahsjuzz_withChunk(int juz, int chunk) {
    const int surah = SelectedSurah;
    if (!JuzBoundaryTable::accepts(juz, surah)) {
        platform::trace(QStringLiteral("juz %1 has no verses in surah %2").arg(juz).arg(surah));
        chunkAvailable = false;
        PartChunk refused;
        refused.refused = true;
        return refused;
    }
    return servePartChunk(JuzBoundaryTable::row(juz, surah, chunk), surah, chunk);
}

// Only the hizb number is checked, never the surah. A valid hizb asked about a surah it does not
// touch gets that surah's chunks whole, because no row matches.
PartChunk DataManagerHey::fetchSpecificAyahshizb_withChunk(int hizb, int chunk) {
    const int surah = SelectedSurah;
    if (!HizbBoundaryTable::hizb(hizb)) {
        platform::trace(QStringLiteral("there is no hizb %1").arg(hizb));
        chunkAvailable = false;
        PartChunk refused;
        refused.refused = true;
        return refused;
    }
    return servePartChunk(HizbBoundaryTable::row(hizb, surah, chunk), surah, chunk);
}

// Counts every stored verse from (firstSurah, firstVerse) up to, but not including, (nextSurah,
// nextVerse). Each surah in the span is fetched by its iD. The verses are folded into the budget,
// the last verse and one run per surah, and the opening chunk is taken from the first verse's
// page.
PartStart DataManagerHey::partStart(int firstSurah, int firstVerse, int nextSurah, int nextVerse,
                                    const std::function<const BoundaryRow *(int, int)> &rowAt) {
    PartStart start;
    start.surah = firstSurah;
    start.verse = firstVerse;
    const std::pair<int, int> first{firstSurah, firstVerse};
    const std::pair<int, int> next{nextSurah, nextVerse};
    std::pair<int, int> last{0, 0};
    bool foundFirst = false;
    // nextSurah is 115 for the last part, so the loop is capped at surah 114.
    for (int surah = firstSurah; surah <= std::min(nextSurah, 114); ++surah) {
        FetchRequest request(QStringLiteral("Surah"));
        request.setPredicate(Predicate::compare(QStringLiteral("iD"), Predicate::Op::Equal, surah))
            .setFetchLimit(1);
        const QList<Surah> found = fetchSurahs(request);
        // A surah the store lacks adds nothing and breaks no run.
        if (found.isEmpty())
            continue;
        for (const Ayah &ayah : found.first().ayahList()) {
            const std::pair<int, int> at{surah, ayah.number()};
            // Pairs compare surah first, then verse. With first (2,253) and next (3,93), verse
            // 2:286 and verse 3:92 are counted, while 2:252 and 3:93 are not.
            if (at < first || !(at < next))
                continue;
            ++start.budget;
            last = std::max(last, at);
            // A new run starts whenever the surah changes. The min and max below keep the run's
            // bounds right even if verses arrive out of order.
            if (start.runs.isEmpty() || start.runs.last().surah != surah)
                start.runs.append({surah, at.second, at.second});
            VerseRun &run = start.runs.last();
            run.first = std::min(run.first, at.second);
            run.last = std::max(run.last, at.second);
            if (at == first) {
                start.chunk = ayah.page().toInt();
                foundFirst = true;
            }
        }
    }
    start.lastSurah = last.first;
    start.lastVerse = last.second;
    // With no first verse found, chunk stays 0, but the budget, runs and last verse already
    // reflect whatever was counted.
    if (!foundFirst) {
        platform::log(QStringLiteral("The verse store has no verse %1:%2").arg(firstSurah).arg(firstVerse));
        return start;
    }
    // A part whose first verse ends a chunk opens on the next one, which it is served with.
    const BoundaryRow *row = rowAt(firstSurah, start.chunk + 1);
    if (row && cutTakesPreviousChunk(row->cut))
        ++start.chunk;
    return start;
}

// The following juz's first verse is the exclusive end. Juz 30 uses (115, 1), so it runs to the
// last verse of surah 114. A number outside 1 to 30 gives an all-zero PartStart.
PartStart DataManagerHey::juzStart(int juz) {
    const JuzBoundaryTable::Juz *j = JuzBoundaryTable::juz(juz);
    if (!j)
        return {};
    const JuzBoundaryTable::Juz *after = JuzBoundaryTable::juz(juz + 1);
    return partStart(j->firstSurah, j->firstVerse, after ? after->firstSurah : 115,
                     after ? after->firstVerse : 1,
                     [juz](int surah, int chunk) { return JuzBoundaryTable::row(juz, surah, chunk); });
}

// Built the same way from the following hizb. Hizb 60 starts at 87:1 and ends with the store,
// through (115, 1).
PartStart DataManagerHey::hizbStart(int hizb) {
    const HizbBoundaryTable::Hizb *h = HizbBoundaryTable::hizb(hizb);
    if (!h)
        return {};
    const HizbBoundaryTable::Hizb *after = HizbBoundaryTable::hizb(hizb + 1);
    return partStart(h->firstSurah, h->firstVerse, after ? after->firstSurah : 115,
                     after ? after->firstVerse : 1,
                     [hizb](int surah, int chunk) { return HizbBoundaryTable::row(hizb, surah, chunk); });
}
