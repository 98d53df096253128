/*
 * Works out each surah-reader move as a plain SurahMove value, from a position and the store's
 * chunk count, and leaves applying it to the reader. A move refused at either end of the book
 * comes back with moved false and the position unchanged.
 */
#include "readers/SurahMoves.h"

#include <QtGlobal>

#include <cmath>

SurahMove SurahMoves::forward(ChunkPosition at) const {
    SurahMove move;
    move.to = at;
    const int chunks = chunkCount(at.surah);
    // Example: in a surah of 5 chunks, chunk 3 moves to 4, which is the last chunk, so the surah
    // is counted.
    if (at.chunk + 1 < chunks) {
        move.moved = true;
        move.to.chunk = at.chunk + 1;
        move.loadAtOnce = true;
        move.showOverlay = true;
        if (move.to.chunk == chunks - 1) {
            move.counter = SurahMove::Counter::Count;
            move.counterUnit = at.surah;
        }
        return move;
    }
    // On the last chunk of surah 114 nothing moves.
    if (at.surah >= kLastSurah)
        return move;
    move.moved = true;
    move.to = {at.surah + 1, 0};
    move.surahChanged = true;
    move.showOverlay = true;
    // A next surah of a single chunk is already at its last chunk, so it counts on arrival.
    if (chunkCount(move.to.surah) == 1) {
        move.counter = SurahMove::Counter::Count;
        move.counterUnit = move.to.surah;
    }
    return move;
}

SurahMove SurahMoves::backward(ChunkPosition at) const {
    SurahMove move;
    move.to = at;
    // Going back past chunk 0 lands on the previous surah's first chunk, with no busy cover, and
    // uncounts the surah left.
    if (at.chunk <= 0) {
        if (at.surah <= kFirstSurah)
            return move;
        move.moved = true;
        move.counter = SurahMove::Counter::Uncount;
        move.counterUnit = at.surah;
        move.to = {at.surah - 1, 0};
        move.surahChanged = true;
        return move;
    }
    move.moved = true;
    move.to.chunk = at.chunk - 1;
    move.showOverlay = true;
    return move;
}

SurahMove SurahMoves::slider(ChunkPosition at, double value) const {
    SurahMove move;
    move.to = at;
    move.moved = true; // the chunk is loaded again even where the position stays
    const int chunks = chunkCount(at.surah);
    const double truncated = std::trunc(value);
    // The value is clamped before the int conversion so that a huge value cannot overflow, and NaN
    // or infinity becomes 0. With 5 chunks, 3.7 truncates to 3, which is chunk 2, and 6 or more is
    // the next surah.
    const int v = std::isfinite(truncated) ? int(qBound(-1.0, truncated, double(chunks + 2))) : 0;
    if (v <= 0) {
        // At surah 1 the move stays moved at the same position, so the chunk reloads; the same
        // holds at surah 114 below.
        if (at.surah > kFirstSurah) {
            move.to = {at.surah - 1, 0};
            move.surahChanged = true;
        }
    } else if (v >= chunks + 1) {
        if (at.surah < kLastSurah) {
            move.to = {at.surah + 1, 0};
            move.surahChanged = true;
        }
    } else {
        move.to.chunk = v - 1;
    }
    return move;
}

SurahMove SurahMoves::choose(ChunkPosition at, int surah) const {
    SurahMove move;
    move.to = at;
    // A row outside 1 to 114 moves nothing.
    if (surah < kFirstSurah || surah > kLastSurah)
        return move;
    move.moved = true;
    move.to = {surah, 0};
    move.surahChanged = true;
    return move;
}
