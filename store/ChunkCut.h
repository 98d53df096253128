#pragma once

#include <QList>

#include <algorithm>

// How a chunk (one printed page of a surah) is cut where a juz or hizb begins or ends inside it.
// Positions count from 0 in ascending verse order. A cut never serves a position the chunk does
// not have: a short chunk gives what exists, possibly nothing.
enum class ChunkCut {
    AllButLastVerse,
    AllButFirstVerse,
    FirstVerseOnly,
    Positions,      // a to b
    PositionsToEnd, // a to the chunk's last
    AllButFirstK,   // without positions 0 to a - 1
    // These take verses of chunk c - 1 of the same surah and put them before all of chunk c.
    LastVerseOfPreviousThenChunk,
    PositionsOfPreviousThenChunk,      // a to b of chunk c - 1
    PositionsToEndOfPreviousThenChunk, // a to the end of chunk c - 1
};

// One boundary row: at this surah and chunk the part is served the cut chunk instead of the whole.
struct BoundaryRow {
    int surah = 0;
    int chunk = 0;
    ChunkCut cut = ChunkCut::Positions;
    int a = 0;
    int b = 0;
};

inline bool cutTakesPreviousChunk(ChunkCut cut) {
    return cut == ChunkCut::LastVerseOfPreviousThenChunk || cut == ChunkCut::PositionsOfPreviousThenChunk ||
           cut == ChunkCut::PositionsToEndOfPreviousThenChunk;
}

namespace chunkcut_detail {
template <typename T> QList<T> range(const QList<T> &list, qsizetype from, qsizetype to) {
    from = std::max<qsizetype>(from, 0);
    to = std::min<qsizetype>(to, list.size() - 1);
    return from > to ? QList<T>() : list.mid(from, to - from + 1);
}
} // namespace chunkcut_detail

// The served list for a row. `previous` is chunk c - 1 (only read by the cuts that take from it).
// A chunk that does not exist (empty) gives an empty list whatever the row.
template <typename T>
QList<T> applyChunkCut(const BoundaryRow &row, const QList<T> &previous, const QList<T> &chunk) {
    using chunkcut_detail::range;
    if (chunk.isEmpty())
        return {};
    const qsizetype last = chunk.size() - 1;
    switch (row.cut) {
    case ChunkCut::AllButLastVerse:
        return range(chunk, 0, last - 1);
    case ChunkCut::AllButFirstVerse:
        return range(chunk, 1, last);
    case ChunkCut::FirstVerseOnly:
        return range(chunk, 0, 0);
    case ChunkCut::Positions:
        return range(chunk, row.a, row.b);
    case ChunkCut::PositionsToEnd:
        return range(chunk, row.a, last);
    case ChunkCut::AllButFirstK:
        return range(chunk, row.a, last);
    case ChunkCut::LastVerseOfPreviousThenChunk:
        return range(previous, previous.size() - 1, previous.size() - 1) + chunk;
    case ChunkCut::PositionsOfPreviousThenChunk:
        return range(previous, row.a, row.b) + chunk;
    case ChunkCut::PositionsToEndOfPreviousThenChunk:
        return range(previous, row.a, previous.size() - 1) + chunk;
    }
    return {};
}
