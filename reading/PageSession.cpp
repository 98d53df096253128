#include "reading/PageSession.h"

#include "platform/ShapingFont.h"

namespace reading {

namespace {
// The pages on either side are prepared only after the reader has rested this long past a page
// shown, so that the page just shown is drawn first (a timer of 0 ms would fire before the paint).
constexpr int kRestBeforePreparingMs = 20;
} // namespace

PageSession::PageSession(PageFontSource *fonts, std::shared_ptr<const PageVerseTable> table, QObject *parent)
    : QObject(parent), m_fonts(fonts), m_composer(std::move(table)) {
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(0);
    connect(&m_prepareTimer, &QTimer::timeout, this, &PageSession::prepareNextSection);
    connect(m_fonts, &PageFontSource::waiting, this, [this](int page) {
        if (!m_closed)
            emit waiting(page);
    });
    // Whatever the answer, the page asked for last is built again: a font still missing is asked
    // for once more, and after that the source says why it is not there.
    connect(m_fonts, &PageFontSource::ready, this, &PageSession::fontAnswered);
    connect(m_fonts, &PageFontSource::failed, this, [this](int page, PageFontSource::Failure reason) {
        if (reason == PageFontSource::Failure::NotReceived) {
            fontAnswered();
            return;
        }
        m_request.reset(); // nothing more will come for it
        if (!m_closed)
            emit failed(page, reason);
    });
}

void PageSession::startRequest() {
    m_prepareTimer.stop();
    m_fonts->startRequest();
}

void PageSession::show(int page, int pointSize, int width, const QFont &standIn, ScrollIntent intent) {
    if (m_closed)
        return;
    // The same page asked for again while it waits (a new width, say) still goes where it was
    // first asked to.
    if (m_request && m_request->page == page && intent.kind == ScrollIntent::Kind::Keep)
        intent = m_request->intent;
    build(Request{page, pointSize, width, standIn, intent});
}

void PageSession::close() {
    m_closed = true;
    m_request.reset();
    m_prepareTimer.stop();
}

void PageSession::build(const Request &request) {
    // Page 1's font ships with the application. Otherwise the source says at once why the font is
    // not here: waiting for it (a font that comes builds the request), or failed.
    m_request = request;
    if (request.page >= 2 && !m_fonts->ensure(request.page, request.pointSize))
        return;
    m_request.reset();
    m_snapshot = m_composer.composePage(request.page, request.pointSize, request.width, request.standIn);
    m_shown = request;
    fetchMissing(m_snapshot->missingFontPages);
    emit ready(m_snapshot, request.intent);
    // The fonts of the pages beside, read off this thread before the rest prepares them.
    PageFontSource::readAhead(request.page, request.page, 1);
    m_prepareTimer.start(kRestBeforePreparingMs);
}

void PageSession::fontAnswered() {
    if (m_closed || !m_request)
        return;
    const Request request = *m_request;
    build(request);
}

// The fonts the composer found missing are asked for as the page is built: never by the composer
// itself.
void PageSession::fetchMissing(const QList<int> &pages) {
    for (const int page : pages)
        PageFontSource::fetchQuietly(page);
}

// While the reader is idle, the composer lays out the pages on either side one section at a time,
// so that a turn to them only has to draw. Each step is short and runs from the event loop, so a
// touch waits at most for one section; a new request stops the preparation until its page is shown.
void PageSession::prepareNextSection() {
    if (m_closed || m_request || !m_snapshot)
        return;
    QList<int> missing;
    const bool more = m_composer.prepareNextSection(m_shown.page, m_shown.pointSize, m_shown.width,
                                                    m_shown.standIn, &missing);
    fetchMissing(missing);
    if (more) {
        m_prepareTimer.start(0);
        return;
    }
    emit sidesPrepared();
}

} // namespace reading
