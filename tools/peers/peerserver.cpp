#include "peerserver.h"

#include "silentmp3.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/prctl.h>
#include <unistd.h>

// Logs at info level and above by default; Qt's logging rules can narrow the category.
Q_LOGGING_CATEGORY(lcPeers, "quran.peers", QtInfoMsg)

namespace peers {

// One answer before it is delivered: deliver builds the status line, Content-Length, Connection
// and any range headers from these fields.
struct Response {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool rangeable = false; // media and fonts: players seek with Range requests
};

namespace {

// The only page numbers a font can be asked for; any other number answers 404.
constexpr int firstPage = 1;
constexpr int lastPage = 604;
// When the buffered bytes pass this size without a blank line ending the head, the request is
// refused with 431.
constexpr qsizetype maxHeaderBytes = 64 * 1024;
// A declared request body larger than this is refused with 413 before any of it is read.
constexpr qsizetype maxBodyBytes = 8 * 1024 * 1024;
// A page asked for comes with the pages after it that are still to make, up to this many in all.
constexpr int pagesPerMakerRun = 4;
// Runs made ahead grow to this many pages; a page asked for meanwhile may wait for a run's pages
// before it.
constexpr int maxPagesAheadPerRun = 8;
// The application's home screen waits for the fonts of pages 2 to 9 at every launch.
constexpr int lastPageALaunchWaitsFor = 9;

// Status text for the status line. A status outside this list, such as one a canned answer sets,
// gets "Unknown".
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    default:
        return "Unknown";
    }
}

// Every text error ends in a newline, so "Not found" goes out as a 10-byte body.
Response plain(int status, const QByteArray &text) {
    Response r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text + '\n';
    return r;
}

Response notFound() {
    return plain(404, "Not found");
}

// The Allow header lists the methods that the path accepts, as a 405 answer requires.
Response methodNotAllowed(const QByteArray &allowed) {
    Response r = plain(405, "Method not allowed");
    r.headers.emplaceBack("Allow", allowed);
    return r;
}

// Keeps the default status of 200 while carrying an HTML error page, so a client has to notice
// that the body is not the data it asked for.
Response htmlErrorPage() {
    Response r;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>\n"
             "<body><h1>Service Unavailable</h1><p>The server is temporarily unable to service your "
             "request. Please try again later.</p></body></html>\n";
    return r;
}

// rangeable lets deliver answer a Range request for the font with a 206 and only part of the
// bytes.
Response fontResponse(const QByteArray &font) {
    Response r;
    r.contentType = "font/ttf";
    r.body = font;
    r.rangeable = true;
    return r;
}

// A read past the data gives 0 instead of touching memory beyond it, so a truncated font leads to
// an empty version.
quint16 be16(const QByteArray &data, qsizetype at) {
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 be32(const QByteArray &data, qsizetype at) {
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

// The version string (name ID 5) of a TrueType font, read through `read(offset, length)`: the
// Windows record in US English first, then any Windows, Unicode or Macintosh Roman one. Empty
// when there is none or the font cannot be read.
QString fontVersion(const std::function<QByteArray(qint64, qint64)> &read) {
    // TrueType offset table: bytes 4 and 5 hold the table count. Directory entries of 16 bytes
    // start at byte 12, with the tag at +0, the offset at +8 and the length at +12.
    const QByteArray header = read(0, 12);
    const int tables = be16(header, 4);
    if (header.size() < 12 || tables == 0)
        return {};
    const QByteArray directory = read(12, 16 * tables);
    qint64 offset = -1, length = 0;
    // The loop bound also covers a short directory read. There is no break, so a later "name"
    // entry replaces an earlier one.
    for (int i = 0; i < tables && 16 * i + 16 <= directory.size(); ++i) {
        if (directory.mid(16 * i, 4) == "name") {
            offset = be32(directory, 16 * i + 8);
            length = be32(directory, 16 * i + 12);
        }
    }
    // A name table under 6 bytes has no room for its header, and one over 1 MiB is refused to keep
    // the read bounded.
    if (offset < 0 || length < 6 || length > 1024 * 1024)
        return {};
    const QByteArray names = read(offset, length);
    // Naming table header: the record count is at 2 and the string storage offset at 4. Records of
    // 12 bytes follow from byte 6, each holding platform, encoding, language, name ID, length and
    // offset.
    const int count = be16(names, 2);
    const int strings = be16(names, 4);
    // best starts at 4, so records of rank 4 (other platforms) are never taken, and each taken
    // record must beat the one before it. For example, a Macintosh Roman record (rank 3) is taken
    // first, a Windows US English record (rank 0) then replaces it, and no later record can beat
    // rank 0.
    int best = 4;
    QString version;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        if (record + 12 > names.size() || be16(names, record + 6) != 5)
            continue;
        const int platform = be16(names, record), encoding = be16(names, record + 2);
        const int language = be16(names, record + 4);
        const int rank = platform == 3                    ? (language == 0x409 ? 0 : 1)
                         : platform == 0                  ? 2
                         : platform == 1 && encoding == 0 ? 3
                                                          : 4;
        // The offset is relative to the string storage, and a string that would run past the table
        // is skipped.
        const qsizetype at = strings + qsizetype(be16(names, record + 10));
        const qsizetype size = be16(names, record + 8);
        if (rank >= best || at + size > names.size())
            continue;
        const QByteArray text = names.mid(at, size);
        // Macintosh Roman is read as Latin-1. The other platforms are UTF-16BE, two bytes per code
        // unit, and an odd trailing byte is dropped.
        if (platform == 1) {
            version = QString::fromLatin1(text);
        } else {
            version.clear();
            for (qsizetype k = 0; k + 1 < text.size(); k += 2)
                version += QChar(be16(text, k));
        }
        best = rank;
    }
    return version;
}

// Whole font in memory: each read is a slice of it.
QString fontVersion(const QByteArray &font) {
    return fontVersion([&font](qint64 offset, qint64 length) { return font.mid(offset, length); });
}

// File form: seeks and reads only the header, the directory and the name table, not the whole
// font. A failed seek gives an empty slice, which ends in an empty version.
QString fontFileVersion(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fontVersion([&file](qint64 offset, qint64 length) {
        return file.seek(offset) ? file.read(length) : QByteArray();
    });
}

// The page font set the maker makes, from its line "PAGE_FONT_SET_VERSION = N"; 0 when it says
// none, and then any font in the folder counts as current.
int makerFontSet(const QString &program) {
    // An empty path or an unreadable program gives set 0.
    QFile file(program);
    if (program.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression line(QStringLiteral("^PAGE_FONT_SET_VERSION\\s*=\\s*([0-9]+)\\s*(#.*)?$"),
                                         QRegularExpression::MultilineOption);
    // Reads the program file itself, up to its first MiB, and takes the first matching line, which
    // may end in a # comment. For example, "PAGE_FONT_SET_VERSION = 3  # note" gives 3.
    const auto match = line.match(QString::fromUtf8(file.read(1024 * 1024)));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The exact version string that a font of set N must carry; servable, place and makeFontsAhead
// compare fonts against it. Set 3 gives "AQF page-font set 3".
QString fontSetVersion(int set) {
    return QStringLiteral("AQF page-font set %1").arg(set);
}

// Whole means all the bytes with 200, Part means 206 with first..last, and Unsatisfiable means
// 416.
enum class RangeKind { Whole, Part, Unsatisfiable };

// Understands a single "bytes=a-b", "bytes=a-" or "bytes=-n"; anything else is answered whole,
// which a client must accept.
RangeKind parseRange(const QByteArray &header, qint64 size, qint64 &first, qint64 &last) {
    const QByteArray value = header.trimmed();
    // Several ranges are not served as parts; the whole body is sent for them instead.
    if (!value.startsWith("bytes=") || value.contains(','))
        return RangeKind::Whole;
    const QByteArray range = value.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return RangeKind::Whole;
    const QByteArray a = range.left(dash).trimmed();
    const QByteArray b = range.mid(dash + 1).trimmed();
    bool okA = true, okB = true;
    // Suffix form: "bytes=-500" on a 1200-byte body gives 700..1199, and a suffix longer than the
    // body starts at 0. A zero suffix or an empty body is unsatisfiable.
    if (a.isEmpty()) {
        const qint64 suffix = b.toLongLong(&okB);
        if (!okB || b.isEmpty())
            return RangeKind::Whole;
        if (suffix <= 0 || size == 0)
            return RangeKind::Unsatisfiable;
        first = std::max<qint64>(0, size - suffix);
        last = size - 1;
        return RangeKind::Part;
    }
    first = a.toLongLong(&okA);
    // An open end becomes the largest qint64 and is clipped below to the last byte, so
    // "bytes=100-" on 1200 bytes gives 100..1199. A reversed or unreadable range is answered
    // whole.
    last = b.isEmpty() ? std::numeric_limits<qint64>::max() : b.toLongLong(&okB);
    if (!okA || !okB || first < 0 || last < first)
        return RangeKind::Whole;
    // A start at or past the end, such as "bytes=1200-" on 1200 bytes, gives 416.
    if (first >= size)
        return RangeKind::Unsatisfiable;
    last = std::min(last, size - 1);
    return RangeKind::Part;
}

// Letters decide how long a recitation lasts; marks and spaces take no time of their own.
int letterCount(const QString &text) {
    int letters = 0, other = 0;
    for (const QChar c : text) {
        if (c.isLetter())
            ++letters;
        else if (!c.isSpace() && !c.isMark())
            ++other;
    }
    // Text kept as glyph codes of the page fonts has no letters in Unicode's sense.
    return letters > 0 ? letters : other;
}

// One listed app. Its colour fills the icon that appIcon draws, and its 1-based index names its
// icon path and its page path.
struct SampleApp {
    const char *name;
    const char *type;
    const char *description;
    QRgb colour;
};

// Values avoid characters that would need escaping so that each one is a single text run.
const SampleApp sampleApps[] = {
    {"Prayer Times", "Utilities", "Prayer times for your city with the qibla direction", 0xff2e7d32},
    {"Hadith Collection", "Books", "Selected sayings with explanations in plain words", 0xff1565c0},
    {"Tafsir Reader", "Education", "Verse by verse commentary that works offline", 0xff6a1b9a},
    {"Islamic Calendar", "Lifestyle", "Hijri dates, feasts and reminders for the year", 0xffef6c00},
};
// Icon and page numbers above this count answer 404.
constexpr int sampleAppCount = int(std::size(sampleApps));

// How many entries the Many list makes by cycling through the sample apps.
constexpr int manyAppCount = 40;

// Values that a reader must unescape, join or keep as they are.
struct TrickyApp {
    const char *name;
    const char *type;
    const char *description; // written as text, then cdata (when given) in a section of its own
    // Null when the description has no CDATA part.
    const char *cdata;
};
const TrickyApp trickyApps[] = {
    {"A & B", "Utilities", "Fast & simple <b>tools</b>", nullptr},
    {"\u0627\u0644\u0645\u0635\u062d\u0641 \u0627\u0644\u0645\u064f\u0639\u0644\u0651\u0645", "Books",
     "Lecture du Coran \u2014 \u00e9dition compl\u00e8te", nullptr},
    {"Quiet \"Notes\"", "Lifestyle", "", nullptr},
    {"Split", "Education", "Text and ", "a <cdata> section"},
};

// SOAP 1.1 envelope namespace, bound to the SOAP-ENV prefix both in written envelopes and in the
// hand-built ones.
const QString soapNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Compact JSON with a single About_Us key.
Response aboutUs() {
    Response r;
    r.contentType = "application/json";
    r.body =
        QJsonDocument(QJsonObject{
                          {QStringLiteral("About_Us"),
                           QStringLiteral("Noor Software is a small team of volunteers making free apps for "
                                          "reading and listening to the Holy Quran. Write to us with your "
                                          "ideas and corrections; every suggestion is read.")},
                      })
            .toJson(QJsonDocument::Compact);
    return r;
}

Response appIcon(int index) {
    if (index < 1 || index > sampleAppCount)
        return notFound();
    // Shapes only, no text: drawing text would need a GUI application object.
    const QColor colour = QColor::fromRgb(sampleApps[index - 1].colour);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter is scoped so that it ends, and all its drawing reaches the image, before the
        // image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        painter.setBrush(Qt::white);
        // The white disc grows with the index, from radius 11 for app 1 to radius 20 for app 4, so
        // each icon looks different.
        painter.drawEllipse(QPointF(32, 32), 8 + 3 * index, 8 + 3 * index);
        painter.setBrush(colour.darker(130));
        painter.drawEllipse(QPointF(32, 32), 6, 6);
    }
    Response r;
    r.contentType = "image/png";
    // The QBuffer writes the PNG straight into the response body.
    QBuffer buffer(&r.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return r;
}

Response appPage(int index) {
    if (index < 1 || index > sampleAppCount)
        return notFound();
    const SampleApp &app = sampleApps[index - 1];
    Response r;
    r.contentType = "text/html; charset=utf-8";
    // Name and description go in unescaped; the sample values contain no markup characters.
    r.body = QByteArray("<!DOCTYPE html>\n<html><head><title>") + app.name + "</title></head><body><h1>" +
             app.name + "</h1><p>" + app.description + "</p></body></html>\n";
    return r;
}

} // namespace

namespace detail {

// What the owner's thread sets and reads while the engine's thread serves.
struct Shared {
    // Guards every field below. Each user takes it for a few reads or writes and releases it
    // before replying.
    mutable QMutex mutex;
    QString fontsDirectory;
    QString makePageFonts;
    int pageFontSet = 0;         // what the maker declares; 0: none, any font counts
    // Letter count of each verse, loaded by setStorePath. Surah 2, verse 255 has key 2255.
    QHash<quint32, int> letters; // surah * 1000 + verse
    double secondsPerLetter = 0.06;
    double minimumSeconds = 1.0;
    // Keyed by the request path exactly as it arrives, query included; a path missing here behaves
    // Normal.
    QHash<QString, PeerServer::Behaviour> behaviours;
    // Milliseconds over which Slow spreads out a body.
    int slowDuration = 2000;
    // Milliseconds between single bytes under Trickle.
    int trickleInterval = 1000;
    // Total body size that Oversized and OversizedDeclared pad an answer up to with zero bytes.
    qint64 oversizedBytes = 200LL * 1024 * 1024;
    qint64 bytesSent = 0; // body and head bytes the sockets handed to the system
    // Every request that reached handle, in arrival order; refused unreadable requests never get
    // there.
    QList<Request> requests;
    // Answers by exact path, query included. route returns them before any other routing or method
    // check.
    QHash<QString, Response> canned;
    PeerServer::AppList appList = PeerServer::AppList::Sample;
    // "false": the list has changed, so the client goes on to ask for it.
    QString appListStatus = QStringLiteral("false");
    quint16 port = 0;
    QString errorString;

    // Length of a verse's silent recitation: the minimum plus letters times seconds per letter. At
    // the defaults, 40 letters give 1.0 + 40 × 0.06 = 3.4 s. Gives -1 for an unknown or
    // out-of-range verse, which recitation turns into 404.
    double audioSeconds(int surah, int verse) const {
        QMutexLocker lock(&mutex);
        const auto it = letters.constFind(quint32(surah * 1000 + verse));
        if (surah <= 0 || verse < 0 || verse >= 1000 || it == letters.cend())
            return -1;
        return minimumSeconds + *it * secondsPerLetter;
    }
};

class Connection;

// Everything that happens on the serving thread: sockets, answers and the page font maker.
class Engine : public QObject {
public:
    using Reply = std::function<void(Response)>;

    // Created on the owner's thread and then moved to the serving thread; the constructor touches
    // no socket.
    Engine(PeerServer *owner, std::shared_ptr<Shared> shared) : m_owner(owner), m_shared(std::move(shared)) {}

    ~Engine() override {
        // No maker outlives the server: all are told to stop first, then waited for.
        for (const auto &run : m_runs) {
            // Disconnected first, so the finished signal that the kill causes does not call
            // runEnded while the engine is being destroyed.
            run->process->disconnect();
            run->process->kill();
        }
        // Waits up to two seconds for each maker.
        for (const auto &run : m_runs)
            run->process->waitForFinished(2000);
    }

    bool listen(quint16 port);
    void handle(Connection *connection, const Request &request);

    int slowDuration() const {
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->slowDuration;
    }
    int trickleInterval() const {
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->trickleInterval;
    }
    qint64 oversizedBytes() const {
        QMutexLocker lock(&m_shared->mutex);
        return m_shared->oversizedBytes;
    }
    // Raw access for connections, which lock the mutex themselves.
    Shared *shared() const { return m_shared.get(); }

private:
    void route(const Request &request, const Reply &reply);
    Response soap(const Request &request) const;
    Response recitation(int surah, int verse) const;
    void pageFont(int page, const Reply &reply);

public:
    void makeFontsAhead(int workers);

private:
    // One run of the font maker: its pages, made in a private folder and moved into place one
    // by one as they appear there, so that a run cut short never leaves half a font behind.
    struct MakerRun {
        // A QObject child of the engine, deleted with deleteLater when the run ends.
        QProcess *process = nullptr;
        QList<int> pages;
        // The fonts folder that the finished pages are moved into.
        QString directory;
        // Private folder inside the fonts folder, named .making-XXXXXX, so the rename into place
        // stays on one file system. The folder is removed when the run is destroyed.
        std::unique_ptr<QTemporaryDir> work;
        // Pages that place has handled, whether or not they were moved; runEnded answers 500 for
        // the rest.
        QSet<int> placed;
        // Made ahead rather than asked for; this decides the lower priority and the "made ahead"
        // log line.
        bool ahead = false;
    };
    bool servable(const QString &target, int page, QByteArray &font);
    bool inRun(const QString &directory, int page) const;
    void startRuns();
    void startRun(const QString &directory, const QList<int> &pages, bool ahead);
    void place(MakerRun *run);
    void runEnded(MakerRun *run, const QString &problem);
    void answerWaiters(const QString &target, const Response &response);

    PeerServer *m_owner; // outlives the engine: its destructor waits for the thread
    std::shared_ptr<Shared> m_shared;
    QTcpServer *m_server = nullptr;
    QHash<QString, QList<Reply>> m_fontWaiters; // by the font's file path
    // Runs now in progress; startRuns compares their count with the worker limits.
    std::vector<std::unique_ptr<MakerRun>> m_runs;
    QList<std::pair<QString, int>> m_requested; // asked for, waiting for a free maker
    QList<int> m_ahead;                         // still to make ahead, in order
    // The folder the ahead list belongs to. Pages asked for in another folder never join ahead
    // runs.
    QString m_aheadDirectory;
    // 0 turns making ahead off.
    int m_aheadWorkers = 0;
    // Ahead runs started since makeFontsAhead; the count sets each new run's size.
    int m_aheadRuns = 0;
    QSet<QString> m_made; // made here though not of the maker's set: served as they are
    // Watches each run's private folder, so each font is placed as soon as it appears rather than
    // when the run ends.
    QFileSystemWatcher *m_watcher = nullptr;
};

// One client connection: reads requests one after another (pipelined ones wait their turn) and
// writes the answers in the way the path's behaviour asks for.
class Connection : public QObject {
public:
    // Owns its socket and timer and is owned by the engine; it deletes itself once the client
    // disconnects.
    Connection(QTcpSocket *socket, Engine *engine) : QObject(engine), m_socket(socket), m_engine(engine) {
        socket->setParent(this);
        m_slowTimer.setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(&m_slowTimer, &QTimer::timeout, this, &Connection::sendNextPiece);
        // Each drained write tops up the zero filler of an oversized answer.
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::feedFiller);
        // Counts the bytes the socket handed on, head and body alike, for bytesSent.
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
            QMutexLocker lock(&m_engine->shared()->mutex);
            m_engine->shared()->bytesSent += bytes;
        });
    }

    // The request gets no answer. Later bytes are read and dropped, so the socket stays open until
    // the client gives up.
    void hang() {
        m_hung = true;
        m_buffer.clear();
    }

    // Builds the head and sends the body as the behaviour asks. It is called once per request
    // while m_busy is set. finishResponse, called at once or after the last piece, then frees the
    // connection or closes it.
    void deliver(Response r, PeerServer::Behaviour behaviour) {
        QByteArray body = r.body;
        if (r.rangeable && r.status == 200)
            r.headers.emplaceBack("Accept-Ranges", "bytes");
        const QByteArray range = m_request.headers.value("range");
        // Ranges apply only to full GET answers of rangeable content; HEAD and errors ignore them.
        // For example, "bytes=0-99" on a 5000-byte font gives 206 with "Content-Range: bytes
        // 0-99/5000" and 100 bytes of body.
        if (r.rangeable && r.status == 200 && !range.isEmpty() && m_request.method == QLatin1String("GET")) {
            qint64 first = 0, last = 0;
            const qint64 size = body.size();
            switch (parseRange(range, size, first, last)) {
            case RangeKind::Whole:
                break;
            case RangeKind::Part:
                r.status = 206;
                r.headers.emplaceBack("Content-Range", "bytes " + QByteArray::number(first) + '-' +
                                                           QByteArray::number(last) + '/' +
                                                           QByteArray::number(size));
                body = body.mid(first, last - first + 1);
                break;
            case RangeKind::Unsatisfiable:
                r.status = 416;
                r.headers.emplaceBack("Content-Range", "bytes */" + QByteArray::number(size));
                // A 416 carries no body, so it carries no content type either.
                r.contentType.clear();
                body.clear();
                break;
            }
        }

        // The gzip cut is applied after any range, and only to a 200, so a 206 is never cut.
        if (behaviour == PeerServer::Behaviour::CutGzip && r.status == 200) {
            body = gzipStart(body);
            r.headers.emplaceBack("Content-Encoding", "gzip");
        }
        const bool oversized = behaviour == PeerServer::Behaviour::Oversized ||
                               behaviour == PeerServer::Behaviour::OversizedDeclared;
        if (oversized && r.status == 200) {
            // Without a declared length the client learns the size only by reading.
            m_closeAfter = true;
            // For example, a 3000-byte body with the default 200 MiB target gets 209,712,200
            // filler bytes after it.
            m_fillerLeft = std::max<qint64>(0, m_engine->oversizedBytes() - body.size());
        }

        // OversizedDeclared announces the full padded size. Oversized sends no Content-Length at
        // all, and the closing connection marks the end of its body.
        qint64 declared = body.size() + (oversized ? m_fillerLeft : 0);
        if (behaviour == PeerServer::Behaviour::CutBody) {
            // Promise more than arrives, whatever the real length.
            declared = std::max<qint64>(body.size(), 1024);
            body = body.left(body.size() / 2);
        }

        // The head is written by hand: status line, Server, type, length, extra headers,
        // Connection and the blank line.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        head += "Server: quran-peers\r\n";
        if (!r.contentType.isEmpty())
            head += "Content-Type: " + r.contentType + "\r\n";
        if (behaviour != PeerServer::Behaviour::Oversized)
            head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        for (const auto &[name, value] : std::as_const(r.headers))
            head += name + ": " + value + "\r\n";
        // keep-alive unless the request or the behaviour asked for the connection to close.
        head += m_closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        head += "\r\n";

        QString line = QStringLiteral("%1 %2 -> %3").arg(m_request.method, m_request.path).arg(r.status);
        if (behaviour != PeerServer::Behaviour::Normal)
            line += QStringLiteral(" [%1]").arg(
                QString::fromLatin1(QMetaEnum::fromType<PeerServer::Behaviour>().valueToKey(int(behaviour))));
        qCInfo(lcPeers).noquote() << line;

        m_socket->write(head);
        // HEAD gets the GET head, Content-Length included, but no body.
        if (m_request.method == QLatin1String("HEAD"))
            body.clear();

        // CutBody announces at least 1024 bytes, sends half the body and closes, so the client
        // sees the body end short.
        if (behaviour == PeerServer::Behaviour::CutBody) {
            m_socket->write(body);
            m_socket->disconnectFromHost(); // after the bytes already queued
            return;
        }
        if (behaviour == PeerServer::Behaviour::Slow && !body.isEmpty()) {
            m_pending = body;
            // Slow sends up to 20 pieces spread over slowDuration. A 1000-byte body at 2000 ms
            // goes as 20 pieces of 50 bytes, one every 100 ms. A 7-byte body goes as 7 one-byte
            // pieces, 285 ms apart.
            const int pieces = int(std::clamp<qsizetype>(body.size(), 1, 20));
            m_pieceBytes = (body.size() + pieces - 1) / pieces;
            m_slowTimer.start(std::max(1, m_engine->slowDuration() / pieces));
            return;
        }
        if (behaviour == PeerServer::Behaviour::Trickle && !body.isEmpty()) {
            m_pending = body;
            // Trickle sends one byte per interval, so a 1000-byte body at the default takes about
            // 1000 s.
            m_pieceBytes = 1;
            m_slowTimer.start(std::max(1, m_engine->trickleInterval()));
            return;
        }
        // Normal delivery. An oversized answer then streams its filler, and every other answer
        // finishes at once.
        m_socket->write(body);
        if (m_fillerLeft > 0) {
            feedFiller();
            return;
        }
        finishResponse();
    }

private:
    void read() {
        if (m_hung) {
            m_socket->readAll();
            return;
        }
        // Bytes that arrive while an answer is under way stay in m_buffer; processBuffer reads
        // them once finishResponse clears m_busy.
        m_buffer += m_socket->readAll();
        processBuffer();
    }

    void processBuffer() {
        // One request at a time: the loop stops while an answer is pending, when the connection is
        // hung, or once the socket has closed.
        while (!m_busy && !m_hung && m_socket->state() == QAbstractSocket::ConnectedState) {
            const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                // Only an incomplete head can pass the limit; a complete head of any size is
                // parsed.
                if (m_buffer.size() > maxHeaderBytes)
                    refuse(431, "Request headers too large");
                return;
            }
            // Split on LF only; the trimming below drops the CR of each CRLF.
            const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
            // The request line must have exactly three space-separated parts and end in an
            // HTTP/1.x version.
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
                refuse(400, "Malformed request line: " + lines.first().trimmed().left(200));
                return;
            }
            QHash<QByteArray, QByteArray> headers;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon <= 0) {
                    refuse(400, "Malformed header line: " + lines[i].trimmed().left(200));
                    return;
                }
                // Names are lower-cased for lookup, and a repeated header keeps its last value.
                headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // Any Transfer-Encoding is refused, since the body's length must come from
            // Content-Length.
            if (headers.contains("transfer-encoding")) {
                refuse(501, "Chunked request bodies are not supported");
                return;
            }
            bool ok = true;
            const qint64 length =
                headers.contains("content-length") ? headers.value("content-length").toLongLong(&ok) : 0;
            if (!ok || length < 0) {
                refuse(400, "Bad Content-Length");
                return;
            }
            if (length > maxBodyBytes) {
                refuse(413, "Request body too large");
                return;
            }
            // Body not yet complete: sends one 100 Continue if the client waits for it, then waits
            // for more bytes.
            if (m_buffer.size() < headerEnd + 4 + length) {
                if (!m_continueSent && headers.value("expect").toLower() == "100-continue") {
                    m_continueSent = true;
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }

            m_request = Request{QString::fromLatin1(requestLine[0]), QString::fromUtf8(requestLine[1]),
                                m_buffer.mid(headerEnd + 4, length), headers};
            // Removes only this request's bytes, so a pipelined next request waits for the next
            // turn of the loop.
            m_buffer.remove(0, headerEnd + 4 + length);
            m_continueSent = false;
            const QByteArray connection = headers.value("connection").toLower();
            // HTTP/1.0 closes unless it asks for keep-alive; HTTP/1.1 keeps the connection unless
            // it asks to close.
            m_closeAfter = requestLine[2] == "HTTP/1.0" ? connection != "keep-alive" : connection == "close";
            // Stays busy until finishResponse, so handle's answer, even a delayed font, pairs with
            // this request.
            m_busy = true;
            m_engine->handle(this, m_request);
        }
    }

    // Answers an unreadable request and closes, because the rest of the buffer can no longer be
    // split into requests.
    void refuse(int status, const QByteArray &why) {
        qCWarning(lcPeers).noquote() << "bad request from client:" << why;
        m_request = Request{QStringLiteral("-"), QStringLiteral("(unreadable request)"), {}, {}};
        m_closeAfter = true;
        m_buffer.clear();
        m_busy = true;
        deliver(plain(status, why), PeerServer::Behaviour::Normal);
    }

    // Timer tick for Slow and Trickle: sends the next piece and finishes after the last one.
    void sendNextPiece() {
        m_socket->write(m_pending.left(m_pieceBytes));
        m_pending.remove(0, m_pieceBytes);
        if (m_pending.isEmpty()) {
            m_slowTimer.stop();
            finishResponse();
        }
    }

    // The filler of an oversized answer goes out as the socket drains, never all queued at once.
    void feedFiller() {
        if (m_fillerLeft <= 0 || m_socket->state() != QAbstractSocket::ConnectedState)
            return;
        constexpr qint64 piece = 256 * 1024;
        // Keeps roughly 1 MiB queued: writes 256 KiB pieces until four are waiting, then waits for
        // bytesWritten to call again.
        while (m_fillerLeft > 0 && m_socket->bytesToWrite() < 4 * piece) {
            const qint64 n = std::min(piece, m_fillerLeft);
            m_socket->write(QByteArray(qsizetype(n), '\0'));
            m_fillerLeft -= n;
        }
        if (m_fillerLeft == 0)
            finishResponse();
    }

    // The first half of a gzip stream of the data: a header and part of the deflated body, so a
    // decoder never reaches the end.
    static QByteArray gzipStart(const QByteArray &data) {
        const QByteArray zlib = qCompress(data, 9); // 4-byte length, 2-byte header, deflate, adler32
        // Drops the 4-byte length and the 2-byte zlib header in front and the 4-byte checksum at
        // the end, leaving raw deflate data.
        const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
        QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
        // At least one deflate byte follows the fixed 10-byte header, even for an empty body.
        return gzip + deflate.left(std::max<qsizetype>(1, deflate.size() / 2));
    }

    // Ends one answer. It either closes, or it frees the connection and reads any pipelined bytes
    // on a later event-loop turn, so deliver's caller can return first.
    void finishResponse() {
        if (m_closeAfter) {
            m_socket->disconnectFromHost();
            return;
        }
        m_busy = false;
        if (!m_buffer.isEmpty())
            QTimer::singleShot(0, this, &Connection::processBuffer);
    }

    // Owned through the QObject tree as a child of this connection.
    QTcpSocket *m_socket;
    Engine *m_engine;
    QByteArray m_buffer;
    Request m_request;
    bool m_busy = false;
    // Set by Hang and never cleared, so this connection answers nothing more.
    bool m_hung = false;
    // Set for each request in processBuffer; deliver and refuse may also turn it on.
    bool m_closeAfter = false;
    // Allows one 100 Continue per request.
    bool m_continueSent = false;
    QTimer m_slowTimer;
    QByteArray m_pending;
    // Bytes per timer tick for Slow and Trickle.
    qsizetype m_pieceBytes = 1;
    // Zero filler bytes still to send for an oversized answer.
    qint64 m_fillerLeft = 0;
};

// Runs on the engine's thread, reached through PeerServer::listen. It binds to localhost only and
// records the port or the error in Shared for the owner's thread.
bool Engine::listen(quint16 port) {
    // The server object is made once, and a second listen reuses it.
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // Each pending socket gets a Connection, which makes itself a child of the engine.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                new Connection(socket, this);
        });
    }
    const bool ok = m_server->listen(QHostAddress::LocalHost, port);
    QMutexLocker lock(&m_shared->mutex);
    // Port 0 asks for any free port; serverPort reports the one chosen.
    m_shared->port = ok ? m_server->serverPort() : 0;
    m_shared->errorString = ok ? QString() : m_server->errorString();
    return ok;
}

void Engine::handle(Connection *connection, const Request &request) {
    PeerServer::Behaviour behaviour;
    {
        QMutexLocker lock(&m_shared->mutex);
        // Recorded before the behaviour is applied, so hung and failing requests are listed too.
        m_shared->requests.append(request);
        behaviour = m_shared->behaviours.value(request.path, PeerServer::Behaviour::Normal);
    }
    // The signal is emitted on the owner's thread through a queued call.
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, request] { emit owner->requestReceived(request); }, Qt::QueuedConnection);

    // Four behaviours answer without routing. The others route normally and change only the
    // delivery, except OtherPageFont, which changes the path.
    switch (behaviour) {
    case PeerServer::Behaviour::Hang:
        qCInfo(lcPeers).noquote() << request.method << request.path << "-> no answer [Hang]";
        connection->hang();
        return;
    case PeerServer::Behaviour::NotFound:
        connection->deliver(notFound(), behaviour);
        return;
    case PeerServer::Behaviour::ServerError:
        connection->deliver(plain(500, "Internal server error"), behaviour);
        return;
    case PeerServer::Behaviour::HtmlErrorPage:
        connection->deliver(htmlErrorPage(), behaviour);
        return;
    case PeerServer::Behaviour::Normal:
    case PeerServer::Behaviour::CutBody:
    case PeerServer::Behaviour::Slow:
    case PeerServer::Behaviour::Trickle:
    case PeerServer::Behaviour::Oversized:
    case PeerServer::Behaviour::OversizedDeclared:
    case PeerServer::Behaviour::CutGzip:
    case PeerServer::Behaviour::OtherPageFont:
        break;
    }

    Request routed = request;
    // OtherPageFont serves a wrong page: a request for page 3 gets page 4's font, and any other
    // path set to this behaviour gets page 3's font.
    if (behaviour == PeerServer::Behaviour::OtherPageFont) {
        const bool three = request.path == QLatin1String("/Quran_fonts/page_3.ttf");
        routed.path =
            three ? QStringLiteral("/Quran_fonts/page_4.ttf") : QStringLiteral("/Quran_fonts/page_3.ttf");
    }
    // A font reply may come after the client has gone, and the guard drops it then.
    QPointer<Connection> guard(connection);
    route(routed, [guard, behaviour](Response response) {
        if (guard)
            guard->deliver(std::move(response), behaviour);
    });
}

void Engine::route(const Request &request, const Reply &reply) {
    // Matches pages 1 to 999; pageFont then rejects pages past 604.
    static const QRegularExpression fontPath(QStringLiteral("^/Quran_fonts/page_([1-9][0-9]{0,2})\\.ttf$"));
    // Three digits of surah and then three of verse, and the folder name is ignored. For example,
    // /data/x/002255.mp3 is surah 2, verse 255.
    static const QRegularExpression audioPath(QStringLiteral("^/data/[^/]+/([0-9]{3})([0-9]{3})\\.mp3$"));
    // Numbers from 1 up; appIcon and appPage reject those past the sample list.
    static const QRegularExpression iconPath(QStringLiteral("^/ws/icons/app([1-9][0-9]*)\\.png$"));
    static const QRegularExpression appPath(QStringLiteral("^/apps/app([1-9][0-9]*)$"));

    {
        QMutexLocker lock(&m_shared->mutex);
        // Canned answers match the full path, query included, whatever the method. The lock is
        // released before replying.
        if (const auto it = m_shared->canned.constFind(request.path); it != m_shared->canned.cend()) {
            const Response canned = *it;
            lock.unlock();
            reply(canned);
            return;
        }
    }
    // The query string is dropped for every route below.
    const QString path = request.path.section(QLatin1Char('?'), 0, 0);
    const bool get = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");

    // The SOAP endpoint takes only POST; every other route takes only GET and HEAD.
    if (path == QLatin1String("/ws/server.php")) {
        reply(request.method == QLatin1String("POST") ? soap(request) : methodNotAllowed("POST"));
        return;
    }
    const auto font = fontPath.match(path);
    const auto audio = audioPath.match(path);
    const auto icon = iconPath.match(path);
    const auto app = appPath.match(path);
    const bool about = path == QLatin1String("/webservices/about_us.php");
    // Unknown paths get 404 before the method is checked, so a POST to one of them gets 404, not
    // 405.
    if (!about && !font.hasMatch() && !audio.hasMatch() && !icon.hasMatch() && !app.hasMatch())
        reply(notFound());
    else if (!get)
        reply(methodNotAllowed("GET, HEAD"));
    else if (about)
        reply(aboutUs());
    else if (font.hasMatch())
        pageFont(font.captured(1).toInt(), reply);
    else if (audio.hasMatch())
        reply(recitation(audio.captured(1).toInt(), audio.captured(2).toInt()));
    else if (icon.hasMatch())
        reply(appIcon(icon.captured(1).toInt()));
    else
        reply(appPage(app.captured(1).toInt()));
}

Response Engine::soap(const Request &request) const {
    // Wraps whatever body writes in Envelope and Body; writeEndDocument closes both elements.
    auto envelope = [](int status, const std::function<void(QXmlStreamWriter &)> &body) {
        Response r;
        r.status = status;
        r.contentType = "text/xml; charset=utf-8";
        // No auto-formatting: the client takes every run of character data as a value, so
        // there must be no whitespace between elements.
        QXmlStreamWriter xml(&r.body);
        xml.writeStartDocument();
        xml.writeNamespace(soapNamespace, QStringLiteral("SOAP-ENV"));
        xml.writeNamespace(QStringLiteral("urn:quranapps"), QStringLiteral("ns1"));
        xml.writeStartElement(soapNamespace, QStringLiteral("Envelope"));
        xml.writeStartElement(soapNamespace, QStringLiteral("Body"));
        body(xml);
        xml.writeEndDocument();
        return r;
    };
    // Client faults go out with status 500, as SOAP over HTTP answers faults.
    auto fault = [&](const QString &message) {
        qCWarning(lcPeers).noquote() << "SOAP request refused:" << message;
        return envelope(500, [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(soapNamespace, QStringLiteral("Fault"));
            xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("SOAP-ENV:Client"));
            xml.writeTextElement(QStringLiteral("faultstring"), message);
            xml.writeEndElement();
        });
    };

    // The action is the first element inside the SOAP body, whatever its prefix.
    QXmlStreamReader reader(request.body);
    QString action;
    // depth counts the open elements. bodyDepth is the depth of the first Body element, and the
    // action is the first element one level below it.
    int bodyDepth = -1, depth = 0;
    // Stops as soon as an action is found, so the rest of the envelope is never parsed.
    while (!reader.atEnd() && action.isEmpty()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (bodyDepth >= 0 && depth == bodyDepth + 1)
                action = reader.name().toString();
            else if (bodyDepth < 0 && reader.name() == QLatin1String("Body"))
                bodyDepth = depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (action.isEmpty()) {
        return fault(reader.hasError() ? QStringLiteral("unreadable envelope: %1").arg(reader.errorString())
                                       : QStringLiteral("no action in the SOAP body"));
    }

    // Copied together under the lock, so a change from the owner's thread cannot mix two settings
    // into one answer.
    PeerServer::AppList list;
    QString status;
    {
        QMutexLocker lock(&m_shared->mutex);
        list = m_shared->appList;
        status = m_shared->appListStatus;
    }
    if (action == QLatin1String("get_xml_status")) {
        return envelope(200, [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_xml_statusResponse"));
            xml.writeTextElement(QStringLiteral("status"), status);
            xml.writeEndElement();
        });
    }
    if (action == QLatin1String("get_my_apps")) {
        // Addresses point back here, under the name the client used to reach us.
        QString origin = QString::fromLatin1(request.headers.value("host"));
        if (origin.isEmpty()) {
            QMutexLocker lock(&m_shared->mutex);
            origin = QStringLiteral("127.0.0.1:%1").arg(m_shared->port);
        }
        origin.prepend(QStringLiteral("http://"));
        // Writes one app element. description writes the element's content, and withLink false
        // leaves out the link element.
        auto writeApp = [&](QXmlStreamWriter &xml, int icon, const QString &name, const QString &type,
                            const std::function<void()> &description, bool withLink = true) {
            xml.writeStartElement(QStringLiteral("app"));
            xml.writeTextElement(QStringLiteral("icon"),
                                 origin + QStringLiteral("/ws/icons/app%1.png").arg(icon));
            xml.writeTextElement(QStringLiteral("name"), name);
            if (withLink)
                xml.writeTextElement(QStringLiteral("link"),
                                     origin + QStringLiteral("/apps/app%1").arg(icon));
            xml.writeTextElement(QStringLiteral("type"), type);
            xml.writeStartElement(QStringLiteral("description"));
            description();
            xml.writeEndElement();
            xml.writeEndElement();
        };
        if (list == PeerServer::AppList::Many) {
            return envelope(200, [&](QXmlStreamWriter &xml) {
                xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_my_appsResponse"));
                xml.writeStartElement(QStringLiteral("apps"));
                // Many gives 40 entries cycling through the 4 samples, each name followed by its
                // position. Entry 6 is the second sample, numbered 6, with icon 2.
                for (int i = 0; i < manyAppCount; ++i) {
                    const SampleApp &app = sampleApps[i % sampleAppCount];
                    writeApp(xml, i % sampleAppCount + 1,
                             QStringLiteral("%1 %2").arg(QString::fromUtf8(app.name)).arg(i + 1),
                             QString::fromUtf8(app.type),
                             [&] { xml.writeCharacters(QString::fromUtf8(app.description)); });
                }
                xml.writeEndElement();
                xml.writeEndElement();
            });
        }
        if (list == PeerServer::AppList::MissingLink) {
            // The second application has no link: the third must keep its own.
            return envelope(200, [&](QXmlStreamWriter &xml) {
                xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_my_appsResponse"));
                xml.writeStartElement(QStringLiteral("apps"));
                // i != 1 leaves out the link of the second app only.
                for (int i = 0; i < 3; ++i) {
                    const SampleApp &app = sampleApps[i];
                    writeApp(
                        xml, i + 1, QString::fromUtf8(app.name), QString::fromUtf8(app.type),
                        [&] { xml.writeCharacters(QString::fromUtf8(app.description)); }, i != 1);
                }
                xml.writeEndElement();
                xml.writeEndElement();
            });
        }
        if (list == PeerServer::AppList::DeepNesting || list == PeerServer::AppList::EntityExpansion) {
            // Written by hand: a writer would neither nest this deep nor declare entities.
            Response r;
            r.contentType = "text/xml; charset=utf-8";
            QByteArray inner;
            if (list == PeerServer::AppList::DeepNesting) {
                // About 400 kB: 55,000 levels inside a name.
                constexpr int levels = 55000;
                // Each level costs 7 bytes for "<b>" and "</b>", so 55,000 levels take 385,000
                // bytes.
                inner.reserve(levels * 7 + 64);
                inner += "<app><name>";
                for (int i = 0; i < levels; ++i)
                    inner += "<b>";
                inner += "deep";
                for (int i = 0; i < levels; ++i)
                    inner += "</b>";
                inner += "</name></app>";
            } else {
                // About 180 kB: one entity of 4,000 characters referenced in every name.
                inner.reserve(190 * 1024);
                for (int i = 0; i < 200; ++i) {
                    inner += "<app><name>";
                    for (int k = 0; k < 300; ++k)
                        inner += "&e;";
                    inner += "</name></app>";
                }
            }
            r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
            if (list == PeerServer::AppList::EntityExpansion)
                r.body += "<!DOCTYPE SOAP-ENV:Envelope [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";
            r.body += "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soapNamespace.toUtf8() +
                      "\"><SOAP-ENV:Body><ns1:get_my_appsResponse xmlns:ns1=\"urn:quranapps\"><apps>" +
                      inner + "</apps></ns1:get_my_appsResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
            return r;
        }
        if (list == PeerServer::AppList::Tricky) {
            return envelope(200, [&](QXmlStreamWriter &xml) {
                // Auto-formatting puts whitespace between elements, which a reader of this list
                // has to ignore.
                xml.setAutoFormatting(true);
                xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_my_appsResponse"));
                xml.writeStartElement(QStringLiteral("apps"));
                for (int i = 0; i < int(std::size(trickyApps)); ++i) {
                    const TrickyApp &app = trickyApps[i];
                    // Icon numbers cycle from 1 to 4, as in Many.
                    writeApp(xml, i % sampleAppCount + 1, QString::fromUtf8(app.name),
                             QString::fromUtf8(app.type), [&] {
                                 // An empty description writes no text, so the element stays
                                 // empty.
                                 if (*app.description)
                                     xml.writeCharacters(QString::fromUtf8(app.description));
                                 if (app.cdata)
                                     xml.writeCDATA(QString::fromUtf8(app.cdata));
                             });
                }
                xml.writeEndElement();
                xml.writeEndElement();
            });
        }
        // Sample list: the four apps, each with all five elements, written directly rather than
        // through writeApp.
        return envelope(200, [&](QXmlStreamWriter &xml) {
            xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_my_appsResponse"));
            xml.writeStartElement(QStringLiteral("apps"));
            for (int i = 0; i < sampleAppCount; ++i) {
                const SampleApp &app = sampleApps[i];
                xml.writeStartElement(QStringLiteral("app"));
                xml.writeTextElement(QStringLiteral("icon"),
                                     origin + QStringLiteral("/ws/icons/app%1.png").arg(i + 1));
                xml.writeTextElement(QStringLiteral("name"), QString::fromUtf8(app.name));
                xml.writeTextElement(QStringLiteral("link"),
                                     origin + QStringLiteral("/apps/app%1").arg(i + 1));
                xml.writeTextElement(QStringLiteral("type"), QString::fromUtf8(app.type));
                xml.writeTextElement(QStringLiteral("description"), QString::fromUtf8(app.description));
                xml.writeEndElement();
            }
            xml.writeEndElement();
            xml.writeEndElement();
        });
    }
    // Any other action is a client fault that names it.
    return fault(QStringLiteral("unknown action %1").arg(action));
}

// A silent MP3 of the verse's computed length, served with ranges; 404 when the verse store lacks
// the verse.
Response Engine::recitation(int surah, int verse) const {
    const double seconds = m_shared->audioSeconds(surah, verse);
    if (seconds < 0)
        return notFound();
    Response r;
    r.contentType = "audio/mpeg";
    r.body = mp3::silence(seconds);
    r.rangeable = true;
    return r;
}

void Engine::pageFont(int page, const Reply &reply) {
    if (page < firstPage || page > lastPage) {
        reply(notFound());
        return;
    }
    QString directory;
    {
        QMutexLocker lock(&m_shared->mutex);
        directory = m_shared->fontsDirectory;
    }
    // Without a folder nothing can be served or made, so this is a server fault.
    if (directory.isEmpty()) {
        reply(plain(500, "No fonts directory is set"));
        return;
    }
    const QString target = QDir(directory).filePath(QStringLiteral("page_%1.ttf").arg(page));
    QByteArray font;
    // servable reads the font into font, so the answer reuses those bytes.
    if (servable(target, page, font)) {
        reply(fontResponse(font));
        return;
    }
    // Requests for a page being made wait for it instead of making it again.
    const bool waiting = m_fontWaiters.contains(target);
    m_fontWaiters[target].append(reply);
    // Only the first waiter for a page starts making it; a page already in a run waits for place.
    if (waiting || inRun(directory, page))
        return;
    // A page asked for goes before the pages being made ahead.
    if (directory == m_aheadDirectory)
        m_ahead.removeOne(page);
    // Queued here, then started when startRuns finds a free slot.
    m_requested.append({directory, page});
    startRuns();
}

// A font on the disk is served when it is of the set the maker makes now (or made here); one of
// an older set is made again first.
bool Engine::servable(const QString &target, int page, QByteArray &font) {
    QFile file(target);
    // A missing or empty file counts as not made.
    if (!file.open(QIODevice::ReadOnly) || (font = file.readAll()).isEmpty())
        return false;
    int set = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        set = m_shared->pageFontSet;
    }
    // Set 0 means the maker declares no set, so any font is current.
    if (set == 0 || m_made.contains(target))
        return true;
    const QString version = fontVersion(font);
    if (version == fontSetVersion(set))
        return true;
    qCInfo(lcPeers).noquote() << QStringLiteral("page_%1.ttf is of another font set (\"%2\", not \"%3\"); "
                                                "making it again")
                                     .arg(page)
                                     .arg(version, fontSetVersion(set));
    return false;
}

// True while a run holds the page and has not yet placed it.
bool Engine::inRun(const QString &directory, int page) const {
    return std::any_of(m_runs.cbegin(), m_runs.cend(), [&](const auto &run) {
        return run->directory == directory && run->pages.contains(page) && !run->placed.contains(page);
    });
}

// Runs on the engine's thread. It lists every page from 2 up whose file is missing, empty or of
// another set, skips pages already awaited or in a run, and starts runs; a second call replaces
// the list.
void Engine::makeFontsAhead(int workers) {
    QString directory;
    int set = 0;
    {
        QMutexLocker lock(&m_shared->mutex);
        directory = m_shared->fontsDirectory;
        set = m_shared->pageFontSet;
    }
    m_aheadWorkers = std::max(0, workers);
    m_ahead.clear();
    m_aheadDirectory.clear();
    if (m_aheadWorkers == 0 || directory.isEmpty())
        return;
    m_aheadDirectory = directory;
    m_aheadRuns = 0;
    // Page 1's font ships with the application, so it is made only when asked for.
    for (int page = 2; page <= lastPage; ++page) {
        const QString target = QDir(directory).filePath(QStringLiteral("page_%1.ttf").arg(page));
        // size() is 0 for a missing file as well as for an empty one.
        const bool present = QFileInfo(target).size() > 0;
        // fontFileVersion reads only the name data from the file, not the whole font.
        if (present &&
            (set == 0 || m_made.contains(target) || fontFileVersion(target) == fontSetVersion(set)))
            continue;
        if (!m_fontWaiters.contains(target) && !inRun(directory, page))
            m_ahead.append(page);
    }
    if (m_ahead.isEmpty()) {
        qCInfo(lcPeers).noquote() << "every page font is made in" << directory;
        return;
    }
    qCInfo(lcPeers).noquote() << "making" << m_ahead.size() << "page fonts ahead on" << m_aheadWorkers
                              << "workers in" << directory;
    startRuns();
}

// Fills free slots, first with the pages asked for and then with ahead pages.
void Engine::startRuns() {
    // Pages asked for may take two makers beyond those working ahead.
    const int requestSlots =
        m_aheadWorkers > 0 ? m_aheadWorkers + 2 : std::max(2, QThread::idealThreadCount());
    // With 4 ahead workers, requests may use up to 6 runs in all. With making ahead off, the limit
    // is the CPU count, and at least 2.
    while (!m_requested.isEmpty() && int(m_runs.size()) < requestSlots) {
        const auto [directory, page] = m_requested.takeFirst();
        // Asking for page 10 while pages 11 to 13 are still ahead makes 10 to 13 in one run; the
        // chain stops at the first page not on the ahead list.
        QList<int> pages{page};
        // A reader asks for the next pages soon after; they come with it.
        if (directory == m_aheadDirectory)
            for (int next = page + 1; next < page + pagesPerMakerRun && m_ahead.removeOne(next); ++next)
                pages << next;
        startRun(directory, pages, false);
    }
    // Counts every run, requested ones included, against the ahead workers, so requests can hold
    // ahead work back.
    while (m_aheadWorkers > 0 && !m_ahead.isEmpty() && int(m_runs.size()) < m_aheadWorkers) {
        // The first pages go one to a worker, so that they come soonest; later runs grow, so that
        // the maker's start-up is paid less often.
        const int size = std::min(maxPagesAheadPerRun, 1 << std::min(m_aheadRuns / m_aheadWorkers, 8));
        const QList<int> pages = m_ahead.mid(0, size);
        // Taken off the list at once, so no later run takes the same pages.
        m_ahead.remove(0, pages.size());
        ++m_aheadRuns;
        startRun(m_aheadDirectory, pages, true);
    }
}

void Engine::startRun(const QString &directory, const QList<int> &pages, bool ahead) {
    QString program;
    {
        QMutexLocker lock(&m_shared->mutex);
        program = m_shared->makePageFonts;
    }
    // Registered before any check, so runEnded can find the run even for the failures reported
    // below.
    auto owned = std::make_unique<MakerRun>();
    MakerRun *run = owned.get();
    run->pages = pages;
    run->directory = directory;
    run->ahead = ahead;
    run->process = new QProcess(this);
    m_runs.push_back(std::move(owned));

    QDir().mkpath(directory);
    // Inside the fonts folder, so the final rename stays on one file system and replaces the old
    // file in one step.
    run->work = std::make_unique<QTemporaryDir>(QDir(directory).filePath(QStringLiteral(".making-XXXXXX")));
    if (program.isEmpty() || !run->work->isValid()) {
        const QString problem = program.isEmpty() ? QStringLiteral("no page font maker is set")
                                                  : QStringLiteral("cannot write to %1").arg(directory);
        // Reported on a later event-loop turn, so runEnded, which starts runs again, does not run
        // inside startRuns.
        QTimer::singleShot(0, this, [this, run, problem] { runEnded(run, problem); });
        return;
    }

    // One job at a time and quiet output; the page numbers follow as arguments.
    QStringList arguments{QStringLiteral("--out"), run->work->path(), QStringLiteral("--jobs"),
                          QStringLiteral("1"), QStringLiteral("--quiet")};
    for (int page : pages)
        arguments << QString::number(page);
    QProcess *process = run->process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    // Pages made ahead beyond those a launch waits for yield the processor to the application
    // starting meanwhile and to pages asked for.
    const bool background = ahead && pages.first() > lastPageALaunchWaitsFor;
    // Runs in the child between fork and exec.
    process->setChildProcessModifier([background] {
        // Should the server die without stopping it, the maker goes too.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // nice(10) lowers the child's priority, and its result is ignored.
        if (background) [[maybe_unused]]
            const int niceness = ::nice(10);
    });

    // One watcher serves all runs. A change in a work folder places whatever that run has
    // finished.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &path) {
            for (const auto &each : m_runs)
                if (each->work && each->work->path() == path)
                    place(each.get());
        });
    }
    m_watcher->addPath(run->work->path());

    // A crash or a non-zero exit becomes a problem text ending with the tail of stderr; a clean
    // exit passes an empty problem.
    connect(process, &QProcess::finished, this, [this, run](int exitCode, QProcess::ExitStatus status) {
        QString problem;
        if (status != QProcess::NormalExit || exitCode != 0)
            problem =
                QStringLiteral("%1 failed (exit code %2): %3")
                    .arg(run->process->program())
                    .arg(exitCode)
                    .arg(QString::fromLocal8Bit(run->process->readAllStandardError()).trimmed().right(500));
        runEnded(run, problem);
    });
    // A failed start emits no finished, so the run is ended here, and runEnded ignores a second
    // report. The timer below kills a maker after 60 s plus 10 s per page (100 s for four pages),
    // and that kill also ends in finished.
    connect(process, &QProcess::errorOccurred, this, [this, run](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            runEnded(run, QStringLiteral("cannot run %1: %2")
                              .arg(run->process->program(), run->process->errorString()));
    });
    // A maker that never finishes must not leave requests waiting for ever.
    QTimer::singleShot(60000 + 10000 * int(pages.size()), process, [process] { process->kill(); });

    QStringList numbers;
    for (int page : pages)
        numbers << QString::number(page);
    qCInfo(lcPeers).noquote() << (ahead ? "making page fonts ahead" : "making page fonts")
                              << numbers.join(' ');
    // The started signal reaches the owner on its own thread.
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, pages] { emit owner->fontMakingStarted(pages); }, Qt::QueuedConnection);
    process->start();
}

// Moves the fonts the run has finished into place and answers whoever waits for them. The maker
// writes each file whole under its final name, so a file there is a finished font.
void Engine::place(MakerRun *run) {
    // A run without a work folder has nothing to place.
    if (!run->work)
        return;
    for (int page : std::as_const(run->pages)) {
        if (run->placed.contains(page))
            continue;
        const QString name = QStringLiteral("page_%1.ttf").arg(page);
        const QString made = QDir(run->work->path()).filePath(name);
        if (QFileInfo(made).size() <= 0)
            continue;
        // Marked placed before the move, so a failed move is answered once and never retried.
        run->placed.insert(page);
        const QString target = QDir(run->directory).filePath(name);
        // Replaces an older font in one step: a reader never finds the page missing.
        if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) != 0) {
            qCWarning(lcPeers).noquote() << "cannot move the made font to" << target << ":"
                                         << QString::fromLocal8Bit(std::strerror(errno));
            answerWaiters(target, plain(500, "Cannot store the page font"));
            continue;
        }
        QFile file(target);
        const QByteArray font = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        int set = 0;
        {
            QMutexLocker lock(&m_shared->mutex);
            set = m_shared->pageFontSet;
        }
        // A maker that says one set and makes another is believed for what it made, so that
        // the font is not made again and again.
        if (set != 0 && !font.isEmpty() && fontVersion(font) != fontSetVersion(set)) {
            qCWarning(lcPeers).noquote() << QStringLiteral("the maker made %1 saying \"%2\", not \"%3\"")
                                                .arg(name, fontVersion(font), fontSetVersion(set));
            m_made.insert(target);
        }
        // Waiters get the bytes just read, not the result of another servable check.
        if (m_fontWaiters.contains(target))
            answerWaiters(target,
                          font.isEmpty() ? plain(500, "Cannot read the page font") : fontResponse(font));
    }
}

// Runs once per run, whether the end came from finished, a failed start or a setup failure. It
// places what is there, answers 500 for each page still missing, frees the slot and starts the
// next runs.
void Engine::runEnded(MakerRun *run, const QString &problem) {
    const auto it =
        std::find_if(m_runs.begin(), m_runs.end(), [run](const auto &each) { return each.get() == run; });
    if (it == m_runs.end())
        return; // both "failed to start" and "finished" can report one end
    if (!problem.isEmpty())
        qCWarning(lcPeers).noquote() << "page fonts not made:" << problem;
    // A last look at the work folder catches fonts that the watcher had not yet reported.
    place(run);
    for (int page : std::as_const(run->pages)) {
        if (run->placed.contains(page))
            continue;
        const QString name = QStringLiteral("page_%1.ttf").arg(page);
        if (problem.isEmpty())
            qCWarning(lcPeers).noquote() << "the page font maker wrote no" << name;
        answerWaiters(QDir(run->directory).filePath(name), plain(500, "The page font could not be made"));
    }
    if (run->work && m_watcher)
        m_watcher->removePath(run->work->path());
    // deleteLater, because this may be running inside one of the process's own signals.
    run->process->disconnect(this);
    run->process->deleteLater();
    const bool ahead = run->ahead;
    // Erasing destroys the QTemporaryDir, which removes the work folder and anything left in it.
    m_runs.erase(it);
    if (ahead && m_ahead.isEmpty() &&
        std::none_of(m_runs.cbegin(), m_runs.cend(), [](const auto &each) { return each->ahead; }))
        qCInfo(lcPeers).noquote() << "made the page fonts ahead";
    // Fills the freed slot from the waiting lists.
    startRuns();
}

void Engine::answerWaiters(const QString &target, const Response &response) {
    // take empties the list before replying, so a reply that asks for the same page starts a new
    // wait.
    const QList<Reply> waiters = m_fontWaiters.take(target);
    for (const Reply &reply : waiters)
        reply(response);
}

} // namespace detail

// Settings are shared with the engine through m_shared. The engine is created here and moved to
// the thread before the thread starts.
PeerServer::PeerServer(QObject *parent)
    : QObject(parent), m_shared(std::make_shared<detail::Shared>()), m_thread(new QThread(this)) {
    qRegisterMetaType<peers::Request>();
    m_thread->setObjectName(QStringLiteral("quran-peers"));
    m_engine = new detail::Engine(this, m_shared);
    m_engine->moveToThread(m_thread);
    // The engine, its sockets and its font makers go with the thread, on the thread.
    connect(m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    m_thread->start();
}

// quit ends the thread's loop, the engine is deleted on that thread as it finishes, and wait
// blocks until the thread is done.
PeerServer::~PeerServer() {
    m_thread->quit();
    m_thread->wait();
}

// Blocks until the engine has bound the port on its thread; ok is captured by reference, which the
// blocking call keeps valid.
bool PeerServer::listen(quint16 port) {
    bool ok = false;
    QMetaObject::invokeMethod(
        m_engine, [&] { ok = m_engine->listen(port); }, Qt::BlockingQueuedConnection);
    if (!ok)
        qCWarning(lcPeers).noquote() << "cannot listen on 127.0.0.1 port" << port << ":" << errorString();
    return ok;
}

quint16 PeerServer::port() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->port;
}

QUrl PeerServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QString PeerServer::errorString() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->errorString;
}

void PeerServer::setFontsDirectory(const QString &directory) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->fontsDirectory = directory;
}

QString PeerServer::fontsDirectory() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->fontsDirectory;
}

// Reads the declared set outside the lock, then stores program and set together, so the two always
// match.
void PeerServer::setMakePageFontsProgram(const QString &program) {
    const int set = makerFontSet(program);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->makePageFonts = program;
    m_shared->pageFontSet = set;
}

int PeerServer::pageFontSet() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->pageFontSet;
}

// Queued to the engine's thread and not waited for.
void PeerServer::makeFontsAhead(int workers) {
    QMetaObject::invokeMethod(m_engine, [engine = m_engine, workers] { engine->makeFontsAhead(workers); });
}

// Loads each verse's letter count from the Ayah table and returns whether any verse was read. On
// failure the table ends up empty, so every recitation answers 404.
bool PeerServer::setStorePath(const QString &sqliteFile) {
    QHash<quint32, int> letters;
    auto load = [&letters](const QString &file, QString &problem) {
        // A new connection name for each load, so loads never clash and each can be removed.
        const QString name = QStringLiteral("quran-peers-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            // The handle lives only inside this block, so it is gone before removeDatabase runs,
            // as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                problem = db.lastError().text();
            } else {
                QSqlQuery query(db);
                if (!query.exec(QStringLiteral("SELECT surah, iD, text FROM Ayah"))) {
                    problem = query.lastError().text();
                } else {
                    while (query.next()) {
                        bool ok = false;
                        const int surah = query.value(0).toInt();
                        // The verse column is read as text and trimmed before it is converted.
                        const int verse = query.value(1).toString().trimmed().toInt(&ok);
                        // Verses outside 0 to 999 are skipped, because the key keeps the verse in
                        // three digits.
                        if (ok && surah > 0 && verse >= 0 && verse < 1000)
                            letters.insert(quint32(surah * 1000 + verse),
                                           letterCount(query.value(2).toString()));
                    }
                    if (letters.isEmpty())
                        problem = QStringLiteral("the Ayah table has no verses");
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return !letters.isEmpty();
    };

    bool loaded = false;
    QString problem;
    if (!QFileInfo(sqliteFile).isFile()) {
        problem = QStringLiteral("no such file");
    } else if (!(loaded = load(sqliteFile, problem))) {
        // A read-only open of a WAL database can fail where its folder is not writable; a
        // private copy of the three files always opens.
        QTemporaryDir copy;
        // The copy lives in a QTemporaryDir, which is removed when the block ends.
        const QString base = QFileInfo(sqliteFile).fileName();
        // A missing -wal or -shm file is simply not copied.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::copy(sqliteFile + suffix, copy.filePath(base + suffix));
        QString again;
        loaded = copy.isValid() && load(copy.filePath(base), again);
    }
    if (loaded)
        qCInfo(lcPeers).noquote() << "verse store" << sqliteFile << "has" << letters.size() << "verses";
    else
        qCWarning(lcPeers).noquote() << "cannot read the verse store" << sqliteFile << ":" << problem
                                     << "- recitations will answer 404";
    QMutexLocker lock(&m_shared->mutex);
    // Replaced even on failure, so a bad store clears the previous one.
    m_shared->letters = letters;
    return loaded;
}

int PeerServer::verseCount() const {
    QMutexLocker lock(&m_shared->mutex);
    return int(m_shared->letters.size());
}

void PeerServer::setAudioSecondsPerLetter(double seconds) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->secondsPerLetter = std::max(0.0, seconds);
}

void PeerServer::setAudioMinimumSeconds(double seconds) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->minimumSeconds = std::max(0.0, seconds);
}

double PeerServer::audioSeconds(int surah, int verse) const {
    return m_shared->audioSeconds(surah, verse);
}

// Normal removes the entry, so the map holds only paths that misbehave.
void PeerServer::setBehaviour(const QString &path, Behaviour behaviour) {
    QMutexLocker lock(&m_shared->mutex);
    if (behaviour == Behaviour::Normal)
        m_shared->behaviours.remove(path);
    else
        m_shared->behaviours.insert(path, behaviour);
}

void PeerServer::setAppList(AppList list) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->appList = list;
}

void PeerServer::setAppListStatus(const QString &status) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->appListStatus = status;
}

// Canned answers are not rangeable, so they never get Accept-Ranges or 206.
void PeerServer::setCannedAnswer(const QString &path, const QByteArray &body, const QByteArray &contentType,
                                 int status) {
    Response r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    QMutexLocker lock(&m_shared->mutex);
    m_shared->canned.insert(path, r);
}

void PeerServer::clearCannedAnswers() {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->canned.clear();
}

void PeerServer::clearBehaviours() {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->behaviours.clear();
}

void PeerServer::setSlowDuration(int milliseconds) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->slowDuration = std::max(0, milliseconds);
}

int PeerServer::slowDuration() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->slowDuration;
}

void PeerServer::setTrickleInterval(int milliseconds) {
    QMutexLocker lock(&m_shared->mutex);
    // At least 1 ms, so the trickle timer never fires with a zero interval.
    m_shared->trickleInterval = std::max(1, milliseconds);
}

void PeerServer::setOversizedBytes(qint64 bytes) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->oversizedBytes = std::max<qint64>(0, bytes);
}

// Returns a copy of a page font in which every name of the form AQF_Pddd_HA, whether stored as
// UTF-16BE or as single bytes, carries this page's number instead. Page 7 turns AQF_P003_HA into
// AQF_P007_HA.
QByteArray PeerServer::renamedPageFont(const QByteArray &font, int page) {
    QByteArray out = font;
    const QByteArray name = QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0')).toLatin1();
    // Names are kept as UTF-16BE (Windows, Unicode platforms) or as single bytes (Macintosh).
    for (const int width : {2, 1}) {
        // Reads the low byte of character k in a match that starts at i; for width 2 that is the
        // second byte of each pair.
        const auto at = [&](qsizetype i, qsizetype k) { return out.at(i + k * width + width - 1); };
        const qsizetype span = name.size() * width;
        for (qsizetype i = 0; i + span <= out.size(); ++i) {
            bool match = true;
            for (qsizetype k = 0; k < name.size() && match; ++k) {
                const char c = at(i, k);
                // Positions 5 to 7 accept any digit, so a font of any page matches.
                const bool digit = k >= 5 && k <= 7;
                match = (digit ? (c >= '0' && c <= '9') : c == name.at(k));
                // For width 2, the high byte of every character must be zero.
                for (qsizetype z = 0; z < width - 1 && match; ++z)
                    match = out.at(i + k * width + z) == 0;
            }
            if (!match)
                continue;
            // Rewritten in place at the same length, so the font's offsets stay valid.
            for (qsizetype k = 0; k < name.size(); ++k)
                out[i + k * width + width - 1] = name.at(k);
            // Skips past the rewritten name.
            i += span - 1;
        }
    }
    return out;
}

QList<Request> PeerServer::requests() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

qint64 PeerServer::bytesSent() const {
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->bytesSent;
}

void PeerServer::clearRequests() {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->requests.clear();
    // The byte count restarts along with the request list.
    m_shared->bytesSent = 0;
}

// Binds a free port and releases it, so connections to it are refused unless something else takes
// it in the meantime; returns 0 when no port can be bound.
quint16 PeerServer::refusedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace peers
