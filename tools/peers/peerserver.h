#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QThread;

namespace peers {

// One request as the server received it, for tests that check what the application sent.
struct Request {
    QString method;
    QString path; // the request target as sent, query included
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names in lower case
};

namespace detail {
struct Shared;
class Engine;
} // namespace detail

// Stands in on 127.0.0.1 for the outside services the application talks to: the page font
// server, the recitation server, the "about" web service and the SOAP application list.
// Each path can be told to misbehave so that tests can check how the application copes.
//
// The sockets are served from a thread of the server's own, so that a caller whose thread
// blocks on a request (a media player opening a stream does) still gets its answer. The
// methods below are meant for the thread that made the server, and its signals arrive there.
class PeerServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Normal,            // the real answer
        NotFound,          // 404
        ServerError,       // 500
        HtmlErrorPage,     // 200 with an HTML error page instead of the real content
        CutBody,           // the real headers, then the connection closes halfway through the body
        Hang,              // the request is read but never answered; the connection stays open
        Slow,              // the real answer, its body trickled out over slowDuration()
        Trickle,           // the real headers, then the body one byte per trickleInterval()
        Oversized,         // 200 with the real body and filler to oversizedBytes(), no declared length
        OversizedDeclared, // the same with its whole length declared
        OtherPageFont,     // a page font path answered with another page's font (page 3's; 4's for 3)
        CutGzip,           // gzip-encoded whatever was asked, cut halfway, its cut length declared
    };
    Q_ENUM(Behaviour)

    explicit PeerServer(QObject *parent = nullptr);
    ~PeerServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;
    QString errorString() const;

    // Where page fonts are kept; missing ones are made there on first request.
    void setFontsDirectory(const QString &directory);
    QString fontsDirectory() const;
    // The font maker. The set of page fonts it makes is read from its line
    // "PAGE_FONT_SET_VERSION = N": a font whose version string (name ID 5) is not
    // "AQF page-font set N" is made again before it is served. A maker without that line makes
    // every font in the folder count as current.
    void setMakePageFontsProgram(const QString &program);
    int pageFontSet() const;

    // Makes every page font from 2 to 604 that the fonts directory lacks (or holds of another
    // set) in the background, on this many maker runs at once, in page order; a page asked for
    // meanwhile goes first, and each font is served as soon as it is made. 0, as it is unless
    // called, makes fonts only when asked for. Uses the directory and maker set at the call.
    void makeFontsAhead(int workers);

    // The verse store the recitation lengths come from. Returns false (and logs why) when it
    // cannot be read; recitations then answer 404.
    bool setStorePath(const QString &sqliteFile);
    int verseCount() const;

    // A recitation lasts minimum + letters * secondsPerLetter.
    void setAudioSecondsPerLetter(double seconds);
    void setAudioMinimumSeconds(double seconds);
    // Length of the recitation of a verse, or a negative number when the verse is unknown.
    double audioSeconds(int surah, int verse) const;

    // Paths match the request target exactly, query included.
    void setBehaviour(const QString &path, Behaviour behaviour);
    void clearBehaviours();
    void setSlowDuration(int milliseconds);
    int slowDuration() const;
    void setTrickleInterval(int milliseconds);
    void setOversizedBytes(qint64 bytes);

    // What the application-list service answers. Sample: four applications written without
    // whitespace between elements. Many: more applications than fit a screen. Tricky: written
    // indented, with names and descriptions that need escaping ("A & B", "<b>"), non-ASCII text,
    // an empty description and one description split into text and a CDATA section.
    // MissingLink: three applications, the second without a link. DeepNesting: about 400 kB
    // holding a name nested 55,000 levels deep. EntityExpansion: about 180 kB declaring one
    // entity of 4,000 characters and referencing it 300 times in each of 200 names.
    enum class AppList { Sample, Many, Tricky, MissingLink, DeepNesting, EntityExpansion };
    Q_ENUM(AppList)
    void setAppList(AppList list);
    // The text of the status answer's "status" element: "false" unless set, which tells the
    // client that the list changed and makes it ask for the list.
    void setAppListStatus(const QString &status);

    // One request target (query included) answered with exactly these bytes instead of what its
    // service would say; behaviours still apply to it.
    void setCannedAnswer(const QString &path, const QByteArray &body,
                         const QByteArray &contentType = "application/octet-stream", int status = 200);
    void clearCannedAnswers();

    // A page font made from another one by renaming it: every "AQF_P<nnn>_HA" in its names
    // becomes the page's own (same length, so nothing else moves). Lets tests and benches serve
    // all 603 pages without running the font maker.
    static QByteArray renamedPageFont(const QByteArray &font, int page);

    QList<Request> requests() const;
    // Also sets bytesSent() back to 0.
    void clearRequests();
    // How many bytes of answers the sockets have handed to the system, over all connections.
    qint64 bytesSent() const;

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static quint16 refusedPort();

signals:
    void requestReceived(const peers::Request &request);
    // A run of the page font maker started for these pages (in the order it makes them).
    void fontMakingStarted(const QList<int> &pages);

private:
    std::shared_ptr<detail::Shared> m_shared;
    QThread *m_thread = nullptr;
    detail::Engine *m_engine = nullptr;
};

} // namespace peers

Q_DECLARE_METATYPE(peers::Request)
