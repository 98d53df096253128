#pragma once

// The reading session of the page reader: the road of a page from the request to show it to the
// snapshot the screen draws. It holds what is asked for (the page, the text size, the column's
// width and where the page is to be scrolled once shown), asks the page-font source for the
// page's font and the composer for the page's sections, and says `waiting` while the font comes,
// `ready` with the immutable snapshot and the scroll intent, or `failed` with the font source's
// reason. A font that comes shows the page asked for last; a newer request replaces an older one
// still waiting. Once a page is shown and the reader has rested, the session lays out the pages
// on either side one section per turn of the loop (fonts already on the device only) and says
// `sidesPrepared`. It has no widgets: the look and the recited verse are given where the screen
// draws, and the screen alone scrolls.

#include "reading/TextComposer.h"
#include "store/PageFontSource.h"

#include <QFont>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

namespace reading {

// Where a page goes once it is shown.
struct ScrollIntent {
    enum class Kind {
        Keep,  // where it is (the same page built again: a size, a look)
        Top,   // its start (a forward turn)
        End,   // its end (a backward turn)
        Surah, // the start of a surah on it (a jump from the surah picker)
    };
    Kind kind = Kind::Keep;
    int surah = 0; // for Surah
    bool operator==(const ScrollIntent &) const = default;
};

class PageSession : public QObject {
    Q_OBJECT
public:
    PageSession(PageFontSource *fonts, std::shared_ptr<const PageVerseTable> table, QObject *parent = nullptr);

    // ---- what is shown
    std::shared_ptr<const PageSnapshot> snapshot() const { return m_snapshot; }
    // The page asked for last, shown or waiting for its font; 0 before the first request.
    int page() const { return m_request ? m_request->page : m_snapshot ? m_snapshot->page : 0; }
    bool isWaiting() const { return m_request.has_value(); }
    TextComposer &composer() { return m_composer; }
    PageFontSource *fonts() const { return m_fonts; }

    // ---- commands
    // A new request to show a page (a turn, a jump, a setting): a font that would not come is
    // asked for afresh, and the preparation of the pages beside stops until the page is shown.
    void startRequest();
    // Shows the page at that size and width: `ready` before this returns when its font is here;
    // otherwise `waiting` and, once the font comes, `ready`, or `failed`.
    void show(int page, int pointSize, int width, const QFont &standIn, ScrollIntent intent);
    // Drops any request still waiting and stops preparing: nothing more is said.
    void close();

signals:
    void waiting(int page);
    void ready(std::shared_ptr<const reading::PageSnapshot> snapshot, reading::ScrollIntent intent);
    void failed(int page, PageFontSource::Failure reason);
    // The pages on either side of the one shown are laid out, ready for a turn.
    void sidesPrepared();

private:
    struct Request {
        int page = 0;
        int pointSize = 0;
        int width = 0;
        QFont standIn;
        ScrollIntent intent;
    };
    void build(const Request &request);
    void fontAnswered();
    void prepareNextSection();
    void fetchMissing(const QList<int> &pages);

    PageFontSource *const m_fonts;
    TextComposer m_composer;
    std::optional<Request> m_request;       // waiting for its page's font to come
    std::shared_ptr<const PageSnapshot> m_snapshot;
    Request m_shown;                        // what the snapshot was made for
    QTimer m_prepareTimer;
    bool m_closed = false;
};

} // namespace reading

Q_DECLARE_METATYPE(reading::ScrollIntent)
