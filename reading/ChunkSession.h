#pragma once

// The reading session of the surah, juz and hizb readers: the road of a chunk of verses from the
// reader's request to the snapshot its text view draws. It holds which verses are asked for (the
// surah, the chunk and the verses themselves), the text size and the column's width, asks the
// composer for the chunk's text and its basmala line, and the reader's page-font source for the
// fonts the composer found missing (fetched or not by the reader's way of fetching; a font that
// comes shows the chunk again), and reads ahead the fonts of the next move's pages. It says
// `ready` with the snapshot and whether the view starts at the top (other verses than those shown
// before) or stays where it is (the same verses: a tap, a new size, a font that came). A chunk
// already composed for the same verses, size and width is shown as it is. No widgets: the look
// and the recited verse are given where the view draws.

#include "reading/TextComposer.h"
#include "store/PageFontSource.h"

#include <QFont>
#include <QObject>

#include <memory>

namespace reading {

class ChunkSession : public QObject {
    Q_OBJECT
public:
    // The verses asked for: a reader's surah and chunk, and the verses it fetched for them.
    struct Request {
        int surah = 0;
        int chunk = -1;
        QList<Ayah> verses;
    };

    ChunkSession(PageFontSource *fonts, QObject *parent = nullptr);

    std::shared_ptr<const ChunkSnapshot> snapshot() const { return m_snapshot; }
    PageFontSource *fonts() const { return m_fonts; }

    // Shows the verses at that size and width: `ready` before this returns.
    void show(const Request &request, int pointSize, int width, const QFont &standIn);

signals:
    void ready(std::shared_ptr<const reading::ChunkSnapshot> snapshot, bool fromTheTop);
    // A font the chunk lacked has come: the reader shows its chunk again.
    void fontArrived();

private:
    struct Key {
        int surah = 0;
        int chunk = -1;
        int verses = 0;
        int first = 0;
        bool sameVerses(const Key &other) const {
            return surah == other.surah && chunk == other.chunk && verses == other.verses && first == other.first;
        }
    };

    PageFontSource *const m_fonts;
    std::shared_ptr<const ChunkSnapshot> m_snapshot;
    Key m_composed; // the verses of the snapshot
    Key m_shown;    // the verses last shown
};

} // namespace reading
