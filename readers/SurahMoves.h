#pragma once

#include <functional>

// A place in the verse-run readers: a surah and a chunk of it, from 0.
struct ChunkPosition {
    int surah = 1;
    int chunk = 0;
    bool operator==(const ChunkPosition &) const = default;
};

// What one move of the surah reader does, worked out without a window: the new position, how
// the chunk is loaded and what the per-day counter is told.
struct SurahMove {
    enum class Counter { None, Count, Uncount };

    bool moved = false;        // false: the position stays (the ends of the book)
    ChunkPosition to;          // the position after the move
    bool surahChanged = false; // the titles and the chunk slider follow the new surah
    bool loadAtOnce = false;   // a forward move inside a surah; every other move defers its load
    bool showOverlay = false;  // the busy cover is shown until the load ends
    Counter counter = Counter::None;
    int counterUnit = 0; // the surah counted or uncounted
};

// The surah reader's moves. The number of chunks of a surah comes from the store; "has a next
// chunk" is decided from it, never from what an earlier fetch left behind, so that two quick
// moves cannot skip a surah.
class SurahMoves {
public:
    static constexpr int kFirstSurah = 1;
    static constexpr int kLastSurah = 114;
    using ChunkCount = std::function<int(int surah)>;

    explicit SurahMoves(ChunkCount chunkCount) : m_chunkCount(std::move(chunkCount)) {}

    // Next chunk, else the first chunk of the next surah; the last chunk reached counts.
    SurahMove forward(ChunkPosition at) const;
    // Previous chunk, else the first chunk of the previous surah, uncounting the one left.
    SurahMove backward(ChunkPosition at) const;
    // The chunk slider: 0 the previous surah, chunks + 1 the next one, v the chunk v - 1. The
    // value is truncated toward zero.
    SurahMove slider(ChunkPosition at, double value) const;
    // A row of the table of contents: that surah's first chunk.
    SurahMove choose(ChunkPosition at, int surah) const;

    int chunkCount(int surah) const { return m_chunkCount ? m_chunkCount(surah) : 0; }

private:
    ChunkCount m_chunkCount;
};
