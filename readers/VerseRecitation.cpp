/*
 * Plain helpers over verse numbers and chunk maps, with no store access of their own.
 * followingVerse is given a function that supplies each surah's chunk map. It uses chunkHolding to
 * find the next number, and otherwise falls back to the lowest-numbered verse of the next surah.
 */
#include "readers/VerseRecitation.h"

namespace verserecitation {

RecitedVerse verseAt(const QList<int> &numbers, int surah, int index) {
    if (index < 0 || index >= numbers.size() || surah < 1)
        return {};
    const int number = numbers.at(index);
    if (number == 0)
        return {1, 1};
    if (number < 0)
        return {};
    return {surah, number};
}

int indexOfNextVerse(const QList<int> &numbers, int currentVerse) {
    // indexOf gives -1 when the number is absent, and the first match when it repeats.
    return int(numbers.indexOf(currentVerse + 1));
}

int chunkHolding(const ChunkMap &chunks, int verse) {
    for (auto it = chunks.constBegin(); it != chunks.constEnd(); ++it) {
        bool ok = false;
        const int chunk = it.key().toInt(&ok);
        // Keys that are not integers, or are negative, are skipped. Keys sort as text, so "10"
        // comes before "2" and decides which chunk wins for a repeated verse.
        if (!ok || chunk < 0)
            continue;
        for (const QString &text : it.value()) {
            bool isNumber = false;
            if (text.toInt(&isNumber) == verse && isNumber)
                return chunk;
        }
    }
    return -1;
}

VersePlace followingVerse(int surah, int verse, const std::function<ChunkMap(int surah)> &chunksOf) {
    constexpr int kLastSurah = 114;
    if (surah < 1 || surah > kLastSurah || !chunksOf)
        return {};
    const int inSurah = chunkHolding(chunksOf(surah), verse + 1);
    if (inSurah >= 0)
        return {surah, verse + 1, inSurah};
    if (surah == kLastSurah)
        return {};
    // The next surah from its first verse (its opening line where it has one).
    const ChunkMap next = chunksOf(surah + 1);
    VersePlace first;
    for (auto it = next.constBegin(); it != next.constEnd(); ++it) {
        bool chunkOk = false;
        const int chunk = it.key().toInt(&chunkOk);
        if (!chunkOk || chunk < 0)
            continue;
        for (const QString &text : it.value()) {
            bool ok = false;
            const int number = text.toInt(&ok);
            // The lowest number wins, so a 0 basmala line comes before verse 1; an empty map for
            // the next surah leaves first invalid and play ends.
            if (ok && number >= 0 && (!first.isValid() || number < first.verse))
                first = {surah + 1, number, chunk};
        }
    }
    return first;
}

} // namespace verserecitation
