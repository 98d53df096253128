#pragma once

#include "readers/PartTables.h"
#include "readers/SurahMoves.h"
#include "store/VerseRecords.h"

#include <QList>

#include <functional>

// A chunk of a surah as a juz or hizb serves it: refused when the part does not take the surah;
// otherwise the part's verses of the chunk (possibly none) and whether the surah has a chunk
// after it.
struct ServedChunk {
    bool refused = true;
    QList<Ayah> ayahs;
    bool chunkAvailable = false;
};

// What a move of the juz or hizb reader did.
struct PartMove {
    enum class Counter { None, Count, Uncount };
    bool moved = false;
    bool surahChanged = false;
    Counter counter = Counter::None;
};

// The juz and hizb readers' reading of one part, worked out without a window: the position, the
// verse budget (what is left to read after the chunk shown), the entry budget it started from
// and the moves. The part ends where its budget runs out, or earlier where the next chunk holds
// none of its verses, and the reader then stays on its last chunk.
class PartMoves {
public:
    // Fetches chunk `chunk` of `surah` for part `part`.
    using Fetch = std::function<ServedChunk(int part, int surah, int chunk)>;
    // The number of chunks of a surah, from the store.
    using ChunkCount = std::function<int(int surah)>;
    // Told of the chunk reached by every forward move inside a surah (kept for stored files;
    // never read back to decide where a move lands).
    using SetLastChunk = std::function<void(int surah, int chunk)>;

    struct Verse {
        int surah = 0;
        int verse = 0;
    };

    PartMoves(Fetch fetch, ChunkCount chunkCount, SetLastChunk setLastChunk)
        : m_fetch(std::move(fetch)), m_chunkCount(std::move(chunkCount)),
          m_setLastChunk(std::move(setLastChunk)) {}

    // Opens a part at its first surah and chunk with its budget and its last verse; the first
    // chunk's verses are taken from the budget.
    void open(int part, int surah, int chunk, int budget, Verse last);

    // The next chunk, else the next surah's first chunk; refused once the budget is used up or
    // where the part has nothing more. The first refusal after the part is read counts it.
    PartMove forward();
    // The previous chunk, else the previous surah's last chunk (a reading only ever enters a
    // surah from the last chunk of the one before); refused on the part's first chunk, which
    // uncounts a count this reading made, and never lands before it.
    PartMove backward();

    int part() const { return m_part; }
    Verse lastVerse() const { return m_last; }
    ChunkPosition position() const { return m_at; }
    const QList<Ayah> &shown() const { return m_shown; }
    bool chunkAvailable() const { return m_chunkAvailable; }
    int count() const { return m_count; }         // the verse budget
    int entryBudget() const { return m_entry; }   // Count
    int remaining() const { return m_remaining; } // the budget as the screen last saw it
    bool isRead() const { return m_count <= 0; }
    bool counted() const { return m_counted; }
    // Fetches the shown chunk again (a new text size): the budget is not touched.
    void refetch();

private:
    Fetch m_fetch;
    ChunkCount m_chunkCount;
    SetLastChunk m_setLastChunk;
    int m_part = 0;
    Verse m_last;
    ChunkPosition m_start{0, 0}; // the part's first chunk
    ChunkPosition m_at{0, 0};
    QList<Ayah> m_shown;
    bool m_chunkAvailable = false;
    int m_count = 0;
    int m_entry = 0;
    int m_remaining = 0;
    bool m_counted = false;
};
