#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace platform {
class ShapingFont;
}

// Where a reader gets the font of a printed page, and the rules for getting it. A page's font is
// read from its file for shaping (page 1's ships with the application, the others are downloaded
// into the documents folder) and is usable only when it is that page's font of the current
// page-font set with shaping tables HarfBuzz takes. A reader asks its source for the pages it
// lacks; the source removes a file of no use, checks the network, counts the requests made for
// a page since the reader last asked to show one, goes through the data manager's download
// chain, reads the fonts of the pages a move shows next ahead of time, and says `ready` with the
// font or `failed` with the reason. One source per reader; the chain behind them is the process's.
class PageFontSource : public QObject {
    Q_OBJECT
public:
    // How a reader's missing fonts are fetched.
    enum class Fetching {
        // Put at the head of the chain, asked for at most kRequestsPerPage times per request to
        // show a page, and refused offline (the page reader).
        Priority,
        // One file at a time beside the chain, asked for again at the next draw that lacks it
        // (the surah reader).
        Single,
        // Never: a file of no use is removed, and the reader draws a stand-in (the juz and hizb
        // readers).
        Never,
    };
    enum class Failure {
        Offline,     // no network, so nothing can come now
        GaveUp,      // asked for kRequestsPerPage times since the last request to show the page
        NotReceived, // an answer came without a usable font; the next ask fetches it again
    };
    static constexpr int kRequestsPerPage = 2;

    explicit PageFontSource(Fetching fetching, QObject *parent = nullptr);

    // ---- the fonts on the device (no fetching, no side effects but reading)
    // "AQF_P%03d_HA": the family of a printed page's font.
    static QString familyOf(int page);
    // The file of a printed page's font.
    static QString fileOf(int page);
    // The page's font read for shaping at a size; null while its file is missing or gives no
    // usable font of the page.
    static std::shared_ptr<const platform::ShapingFont> font(int page, int pointSize);
    // Whether the page's font must be fetched: its file is missing, or gives no usable font, and
    // is then removed (and logged) so that a fetch can replace it.
    static bool needsFetching(int page, int pointSize);
    // Reads ahead the fonts of that many pages on either side of the pages first to last: those
    // a move from there shows next.
    static void readAhead(int first, int last, int pagesBeside);

    // ---- asking for fonts
    // A new request to show a page: a font that would not come before is asked for afresh.
    void startRequest() { m_asked.clear(); }
    // Whether the page's font can be drawn now. Otherwise, by the source's way of fetching: it is
    // asked for (`waiting`, then `ready` or `failed` with NotReceived when the answer comes), or
    // `failed` says why it is not (at once, before this returns).
    bool ensure(int page, int pointSize);
    // A font met missing beside the page asked for: fetched beside the chain when its file is
    // not there, with nothing said when it comes (the reader draws it the next time).
    static void fetchQuietly(int page);
    // Every page this source has asked the network for, in order.
    const QList<int> &requests() const { return m_requests; }

signals:
    void waiting(int page);
    void ready(int page, std::shared_ptr<const platform::ShapingFont> font);
    void failed(int page, PageFontSource::Failure reason);

private:
    bool ensureAtTheHead(int page, int pointSize);
    void fetchOne(int page, int pointSize);

    const Fetching m_fetching;
    QHash<int, int> m_asked; // page -> requests since the last startRequest()
    QSet<int> m_inFlight;    // pages asked for one at a time and not answered yet
    QList<int> m_requests;
};
