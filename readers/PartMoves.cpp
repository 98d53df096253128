#include "readers/PartMoves.h"

void PartMoves::open(int part, int surah, int chunk, int budget, Verse last) {
    m_part = part;
    m_last = last;
    m_at = {surah, chunk};
    m_start = m_at;
    m_entry = budget;
    m_count = budget;
    m_counted = false;
    const ServedChunk fetched = m_fetch ? m_fetch(part, surah, chunk) : ServedChunk{};
    m_shown = fetched.refused ? QList<Ayah>() : fetched.ayahs;
    m_chunkAvailable = !fetched.refused && fetched.chunkAvailable;
    m_count -= int(m_shown.size());
    m_remaining = m_count;
}

void PartMoves::refetch() {
    const ServedChunk fetched = m_fetch ? m_fetch(m_part, m_at.surah, m_at.chunk) : ServedChunk{};
    m_shown = fetched.refused ? QList<Ayah>() : fetched.ayahs;
    m_chunkAvailable = !fetched.refused && fetched.chunkAvailable;
}

PartMove PartMoves::forward() {
    PartMove move;
    auto refuse = [&] {
        // The part is read: counted once, however often the reader is pushed past its end.
        if (!m_counted) {
            m_counted = true;
            move.counter = PartMove::Counter::Count;
        }
        return move;
    };
    if (m_count < 1)
        return refuse();
    ChunkPosition next = m_at;
    if (m_chunkAvailable) {
        next.chunk += 1;
    } else {
        if (m_at.surah >= SurahMoves::kLastSurah)
            return refuse();
        next = {m_at.surah + 1, 0};
    }
    const ServedChunk fetched = m_fetch ? m_fetch(m_part, next.surah, next.chunk) : ServedChunk{};
    // A surah the part does not take, a chunk with none of its verses or one after its last
    // verse is past its end.
    if (fetched.refused || fetched.ayahs.isEmpty() || next.surah > m_last.surah ||
        (next.surah == m_last.surah && fetched.ayahs.first().number() > m_last.verse))
        return refuse();
    move.moved = true;
    move.surahChanged = next.surah != m_at.surah;
    if (!move.surahChanged && m_setLastChunk)
        m_setLastChunk(next.surah, next.chunk);
    m_at = next;
    m_shown = fetched.ayahs;
    m_chunkAvailable = fetched.chunkAvailable;
    m_count -= int(m_shown.size());
    m_remaining = m_count;
    return move;
}

PartMove PartMoves::backward() {
    PartMove move;
    const int shown = int(m_shown.size());
    // On the part's first chunk the budget and the chunk shown make up the whole entry budget.
    if (m_count + shown >= m_entry) {
        if (m_counted) {
            m_counted = false;
            move.counter = PartMove::Counter::Uncount;
        }
        return move;
    }
    ChunkPosition previous = m_at;
    if (m_at.chunk >= 1) {
        previous.chunk -= 1;
    } else {
        if (m_at.surah <= SurahMoves::kFirstSurah)
            return move;
        const int chunks = m_chunkCount ? m_chunkCount(m_at.surah - 1) : 0;
        if (chunks < 1)
            return move;
        previous = {m_at.surah - 1, chunks - 1};
    }
    // Before the part's first chunk lie other parts' verses.
    if (previous.surah < m_start.surah || (previous.surah == m_start.surah && previous.chunk < m_start.chunk))
        return move;
    const ServedChunk fetched = m_fetch ? m_fetch(m_part, previous.surah, previous.chunk) : ServedChunk{};
    if (fetched.refused || fetched.ayahs.isEmpty())
        return move;
    move.moved = true;
    move.surahChanged = previous.surah != m_at.surah;
    m_count += shown;
    m_remaining = m_count;
    m_at = previous;
    m_shown = fetched.ayahs;
    m_chunkAvailable = fetched.chunkAvailable;
    if (m_counted && m_count + int(m_shown.size()) >= m_entry) {
        // Back at the first chunk: the part is no longer read.
        m_counted = false;
        move.counter = PartMove::Counter::Uncount;
    }
    return move;
}
