#include "reading/ChunkSession.h"

#include <algorithm>

namespace reading {

ChunkSession::ChunkSession(PageFontSource *fonts, QObject *parent) : QObject(parent), m_fonts(fonts) {
    // Drawn again in the font that came; a failed download is asked for at the next show.
    connect(m_fonts, &PageFontSource::ready, this, &ChunkSession::fontArrived);
}

void ChunkSession::show(const Request &request, int pointSize, int width, const QFont &standIn) {
    const Key key{request.surah, request.chunk, int(request.verses.size()),
                  request.verses.isEmpty() ? -1 : request.verses.first().number()};
    if (!m_snapshot || !key.sameVerses(m_composed) || m_snapshot->pointSize != pointSize ||
        m_snapshot->width != width || !m_snapshot->complete) {
        m_snapshot = TextComposer::composeChunk(request.verses, pointSize, width, standIn);
        m_composed = key;
        // One request per missing page and show; a file of no use (an older page-font set,
        // damaged) goes in every reader.
        for (const int page : m_snapshot->missingFontPages)
            m_fonts->ensure(page, pointSize);
        // The fonts of the next move's pages (a chunk spans a page or two), read while this chunk
        // is read.
        const QList<int> &pages = m_snapshot->fontPages;
        if (!pages.isEmpty())
            PageFontSource::readAhead(*std::min_element(pages.cbegin(), pages.cend()),
                                      *std::max_element(pages.cbegin(), pages.cend()), 3);
    }
    // Other verses than those shown (a move, a part, a saved verse) are read from their first
    // line; the same verses again keep their place.
    const bool fromTheTop = !key.sameVerses(m_shown);
    m_shown = key;
    emit ready(m_snapshot, fromTheTop);
}

} // namespace reading
