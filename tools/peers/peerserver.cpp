#include "peerserver.h"

#include "silentmp3.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#include <algorithm>
#include <limits>

Q_LOGGING_CATEGORY(lcPeers, "quran.peers", QtInfoMsg)

namespace peers {

struct Response {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool rangeable = false; // media and fonts: players seek with Range requests
};

namespace {

constexpr int firstPage = 1;
constexpr int lastPage = 604;
constexpr qsizetype maxHeaderBytes = 64 * 1024;
constexpr qsizetype maxBodyBytes = 8 * 1024 * 1024;
constexpr int pagesPerMakerRun = 4;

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

Response methodNotAllowed(const QByteArray &allowed) {
    Response r = plain(405, "Method not allowed");
    r.headers.emplaceBack("Allow", allowed);
    return r;
}

Response htmlErrorPage() {
    Response r;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>\n"
             "<body><h1>Service Unavailable</h1><p>The server is temporarily unable to service your "
             "request. Please try again later.</p></body></html>\n";
    return r;
}

Response fileResponse(const QString &fileName, const QByteArray &contentType) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPeers).noquote() << "cannot read" << fileName << ":" << file.errorString();
        return plain(500, "Cannot read " + QFileInfo(fileName).fileName().toUtf8());
    }
    Response r;
    r.contentType = contentType;
    r.body = file.readAll();
    r.rangeable = true;
    return r;
}

enum class RangeKind { Whole, Part, Unsatisfiable };

// Understands a single "bytes=a-b", "bytes=a-" or "bytes=-n"; anything else is answered whole,
// which a client must accept.
RangeKind parseRange(const QByteArray &header, qint64 size, qint64 &first, qint64 &last) {
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes=") || value.contains(','))
        return RangeKind::Whole;
    const QByteArray range = value.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    if (dash < 0)
        return RangeKind::Whole;
    const QByteArray a = range.left(dash).trimmed();
    const QByteArray b = range.mid(dash + 1).trimmed();
    bool okA = true, okB = true;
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
    last = b.isEmpty() ? std::numeric_limits<qint64>::max() : b.toLongLong(&okB);
    if (!okA || !okB || first < 0 || last < first)
        return RangeKind::Whole;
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
constexpr int sampleAppCount = int(std::size(sampleApps));

constexpr int manyAppCount = 40;

// Values that a reader must unescape, join or keep as they are.
struct TrickyApp {
    const char *name;
    const char *type;
    const char *description; // written as text, then cdata (when given) in a section of its own
    const char *cdata;
};
const TrickyApp trickyApps[] = {
    {"A & B", "Utilities", "Fast & simple <b>tools</b>", nullptr},
    {"\u0627\u0644\u0645\u0635\u062d\u0641 \u0627\u0644\u0645\u064f\u0639\u0644\u0651\u0645", "Books",
     "Lecture du Coran \u2014 \u00e9dition compl\u00e8te", nullptr},
    {"Quiet \"Notes\"", "Lifestyle", "", nullptr},
    {"Split", "Education", "Text and ", "a <cdata> section"},
};

const QString soapNamespace = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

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
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(32, 32), 8 + 3 * index, 8 + 3 * index);
        painter.setBrush(colour.darker(130));
        painter.drawEllipse(QPointF(32, 32), 6, 6);
    }
    Response r;
    r.contentType = "image/png";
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
    r.body = QByteArray("<!DOCTYPE html>\n<html><head><title>") + app.name + "</title></head><body><h1>" +
             app.name + "</h1><p>" + app.description + "</p></body></html>\n";
    return r;
}

} // namespace

namespace detail {

// What the owner's thread sets and reads while the engine's thread serves.
struct Shared {
    mutable QMutex mutex;
    QString fontsDirectory;
    QString makePageFonts;
    QHash<quint32, int> letters; // surah * 1000 + verse
    double secondsPerLetter = 0.06;
    double minimumSeconds = 1.0;
    QHash<QString, PeerServer::Behaviour> behaviours;
    int slowDuration = 2000;
    int trickleInterval = 1000;
    qint64 oversizedBytes = 200LL * 1024 * 1024;
    qint64 bytesSent = 0; // body and head bytes the sockets handed to the system
    QList<Request> requests;
    QHash<QString, Response> canned;
    PeerServer::AppList appList = PeerServer::AppList::Sample;
    // "false": the list has changed, so the client goes on to ask for it.
    QString appListStatus = QStringLiteral("false");
    quint16 port = 0;
    QString errorString;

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

    Engine(PeerServer *owner, std::shared_ptr<Shared> shared) : m_owner(owner), m_shared(std::move(shared)) {}

    ~Engine() override {
        for (QProcess *process : std::as_const(m_makers)) {
            process->disconnect();
            process->kill();
            process->waitForFinished(2000);
        }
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
    Shared *shared() const { return m_shared.get(); }

private:
    void route(const Request &request, const Reply &reply);
    Response soap(const Request &request) const;
    Response recitation(int surah, int verse) const;
    void pageFont(int page, const Reply &reply);
    void startFontMaking();
    void fontMakingDone(const QList<int> &pages, const QString &workDirectory, const QString &problem);

    PeerServer *m_owner; // outlives the engine: its destructor waits for the thread
    std::shared_ptr<Shared> m_shared;
    QTcpServer *m_server = nullptr;
    QHash<int, QList<Reply>> m_fontWaiters;
    QList<int> m_queuedPages;
    QList<QProcess *> m_makers;
    QString m_fontsDirectory; // as it was when the waiting pages were asked for
};

// One client connection: reads requests one after another (pipelined ones wait their turn) and
// writes the answers in the way the path's behaviour asks for.
class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, Engine *engine) : QObject(engine), m_socket(socket), m_engine(engine) {
        socket->setParent(this);
        m_slowTimer.setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(&m_slowTimer, &QTimer::timeout, this, &Connection::sendNextPiece);
        connect(socket, &QTcpSocket::bytesWritten, this, &Connection::feedFiller);
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) {
            QMutexLocker lock(&m_engine->shared()->mutex);
            m_engine->shared()->bytesSent += bytes;
        });
    }

    void hang() {
        m_hung = true;
        m_buffer.clear();
    }

    void deliver(Response r, PeerServer::Behaviour behaviour) {
        QByteArray body = r.body;
        if (r.rangeable && r.status == 200)
            r.headers.emplaceBack("Accept-Ranges", "bytes");
        const QByteArray range = m_request.headers.value("range");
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
                r.contentType.clear();
                body.clear();
                break;
            }
        }

        if (behaviour == PeerServer::Behaviour::CutGzip && r.status == 200) {
            body = gzipStart(body);
            r.headers.emplaceBack("Content-Encoding", "gzip");
        }
        const bool oversized = behaviour == PeerServer::Behaviour::Oversized ||
                               behaviour == PeerServer::Behaviour::OversizedDeclared;
        if (oversized && r.status == 200) {
            // Without a declared length the client learns the size only by reading.
            m_closeAfter = true;
            m_fillerLeft = std::max<qint64>(0, m_engine->oversizedBytes() - body.size());
        }

        qint64 declared = body.size() + (oversized ? m_fillerLeft : 0);
        if (behaviour == PeerServer::Behaviour::CutBody) {
            // Promise more than arrives, whatever the real length.
            declared = std::max<qint64>(body.size(), 1024);
            body = body.left(body.size() / 2);
        }

        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
        head += "Server: quran-peers\r\n";
        if (!r.contentType.isEmpty())
            head += "Content-Type: " + r.contentType + "\r\n";
        if (behaviour != PeerServer::Behaviour::Oversized)
            head += "Content-Length: " + QByteArray::number(declared) + "\r\n";
        for (const auto &[name, value] : std::as_const(r.headers))
            head += name + ": " + value + "\r\n";
        head += m_closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        head += "\r\n";

        QString line = QStringLiteral("%1 %2 -> %3").arg(m_request.method, m_request.path).arg(r.status);
        if (behaviour != PeerServer::Behaviour::Normal)
            line += QStringLiteral(" [%1]").arg(
                QString::fromLatin1(QMetaEnum::fromType<PeerServer::Behaviour>().valueToKey(int(behaviour))));
        qCInfo(lcPeers).noquote() << line;

        m_socket->write(head);
        if (m_request.method == QLatin1String("HEAD"))
            body.clear();

        if (behaviour == PeerServer::Behaviour::CutBody) {
            m_socket->write(body);
            m_socket->disconnectFromHost(); // after the bytes already queued
            return;
        }
        if (behaviour == PeerServer::Behaviour::Slow && !body.isEmpty()) {
            m_pending = body;
            const int pieces = int(std::clamp<qsizetype>(body.size(), 1, 20));
            m_pieceBytes = (body.size() + pieces - 1) / pieces;
            m_slowTimer.start(std::max(1, m_engine->slowDuration() / pieces));
            return;
        }
        if (behaviour == PeerServer::Behaviour::Trickle && !body.isEmpty()) {
            m_pending = body;
            m_pieceBytes = 1;
            m_slowTimer.start(std::max(1, m_engine->trickleInterval()));
            return;
        }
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
        m_buffer += m_socket->readAll();
        processBuffer();
    }

    void processBuffer() {
        while (!m_busy && !m_hung && m_socket->state() == QAbstractSocket::ConnectedState) {
            const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0) {
                if (m_buffer.size() > maxHeaderBytes)
                    refuse(431, "Request headers too large");
                return;
            }
            const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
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
                headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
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
            if (m_buffer.size() < headerEnd + 4 + length) {
                if (!m_continueSent && headers.value("expect").toLower() == "100-continue") {
                    m_continueSent = true;
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }

            m_request = Request{QString::fromLatin1(requestLine[0]), QString::fromUtf8(requestLine[1]),
                                m_buffer.mid(headerEnd + 4, length), headers};
            m_buffer.remove(0, headerEnd + 4 + length);
            m_continueSent = false;
            const QByteArray connection = headers.value("connection").toLower();
            m_closeAfter = requestLine[2] == "HTTP/1.0" ? connection != "keep-alive" : connection == "close";
            m_busy = true;
            m_engine->handle(this, m_request);
        }
    }

    void refuse(int status, const QByteArray &why) {
        qCWarning(lcPeers).noquote() << "bad request from client:" << why;
        m_request = Request{QStringLiteral("-"), QStringLiteral("(unreadable request)"), {}, {}};
        m_closeAfter = true;
        m_buffer.clear();
        m_busy = true;
        deliver(plain(status, why), PeerServer::Behaviour::Normal);
    }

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
        const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
        QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
        return gzip + deflate.left(std::max<qsizetype>(1, deflate.size() / 2));
    }

    void finishResponse() {
        if (m_closeAfter) {
            m_socket->disconnectFromHost();
            return;
        }
        m_busy = false;
        if (!m_buffer.isEmpty())
            QTimer::singleShot(0, this, &Connection::processBuffer);
    }

    QTcpSocket *m_socket;
    Engine *m_engine;
    QByteArray m_buffer;
    Request m_request;
    bool m_busy = false;
    bool m_hung = false;
    bool m_closeAfter = false;
    bool m_continueSent = false;
    QTimer m_slowTimer;
    QByteArray m_pending;
    qsizetype m_pieceBytes = 1;
    qint64 m_fillerLeft = 0;
};

bool Engine::listen(quint16 port) {
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                new Connection(socket, this);
        });
    }
    const bool ok = m_server->listen(QHostAddress::LocalHost, port);
    QMutexLocker lock(&m_shared->mutex);
    m_shared->port = ok ? m_server->serverPort() : 0;
    m_shared->errorString = ok ? QString() : m_server->errorString();
    return ok;
}

void Engine::handle(Connection *connection, const Request &request) {
    PeerServer::Behaviour behaviour;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->requests.append(request);
        behaviour = m_shared->behaviours.value(request.path, PeerServer::Behaviour::Normal);
    }
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, request] { emit owner->requestReceived(request); }, Qt::QueuedConnection);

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
    if (behaviour == PeerServer::Behaviour::OtherPageFont) {
        const bool three = request.path == QLatin1String("/Quran_fonts/page_3.ttf");
        routed.path =
            three ? QStringLiteral("/Quran_fonts/page_4.ttf") : QStringLiteral("/Quran_fonts/page_3.ttf");
    }
    QPointer<Connection> guard(connection);
    route(routed, [guard, behaviour](Response response) {
        if (guard)
            guard->deliver(std::move(response), behaviour);
    });
}

void Engine::route(const Request &request, const Reply &reply) {
    static const QRegularExpression fontPath(QStringLiteral("^/Quran_fonts/page_([1-9][0-9]{0,2})\\.ttf$"));
    static const QRegularExpression audioPath(QStringLiteral("^/data/[^/]+/([0-9]{3})([0-9]{3})\\.mp3$"));
    static const QRegularExpression iconPath(QStringLiteral("^/ws/icons/app([1-9][0-9]*)\\.png$"));
    static const QRegularExpression appPath(QStringLiteral("^/apps/app([1-9][0-9]*)$"));

    {
        QMutexLocker lock(&m_shared->mutex);
        if (const auto it = m_shared->canned.constFind(request.path); it != m_shared->canned.cend()) {
            const Response canned = *it;
            lock.unlock();
            reply(canned);
            return;
        }
    }
    const QString path = request.path.section(QLatin1Char('?'), 0, 0);
    const bool get = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");

    if (path == QLatin1String("/ws/server.php")) {
        reply(request.method == QLatin1String("POST") ? soap(request) : methodNotAllowed("POST"));
        return;
    }
    const auto font = fontPath.match(path);
    const auto audio = audioPath.match(path);
    const auto icon = iconPath.match(path);
    const auto app = appPath.match(path);
    const bool about = path == QLatin1String("/webservices/about_us.php");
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
    int bodyDepth = -1, depth = 0;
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
                xml.setAutoFormatting(true);
                xml.writeStartElement(QStringLiteral("urn:quranapps"), QStringLiteral("get_my_appsResponse"));
                xml.writeStartElement(QStringLiteral("apps"));
                for (int i = 0; i < int(std::size(trickyApps)); ++i) {
                    const TrickyApp &app = trickyApps[i];
                    writeApp(xml, i % sampleAppCount + 1, QString::fromUtf8(app.name),
                             QString::fromUtf8(app.type), [&] {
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
    return fault(QStringLiteral("unknown action %1").arg(action));
}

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
    if (directory.isEmpty()) {
        reply(plain(500, "No fonts directory is set"));
        return;
    }
    const QString file = QDir(directory).filePath(QStringLiteral("page_%1.ttf").arg(page));
    if (QFileInfo(file).size() > 0) {
        reply(fileResponse(file, "font/ttf"));
        return;
    }
    // Requests for a page being made wait for that run instead of starting another.
    const bool pending = m_fontWaiters.contains(page);
    m_fontWaiters[page].append(reply);
    if (!pending) {
        m_fontsDirectory = directory;
        m_queuedPages.append(page);
        startFontMaking();
    }
}

void Engine::startFontMaking() {
    const int parallel = std::max(2, QThread::idealThreadCount());
    while (int(m_makers.size()) < parallel && !m_queuedPages.isEmpty()) {
        const QList<int> pages = m_queuedPages.mid(0, pagesPerMakerRun);
        m_queuedPages.remove(0, pages.size());
        QString program;
        {
            QMutexLocker lock(&m_shared->mutex);
            program = m_shared->makePageFonts;
        }

        // Made in a private folder and moved into place, so that a run cut short never leaves
        // a half-written font that would later be served as if it were whole.
        QDir().mkpath(m_fontsDirectory);
        auto work = std::make_shared<QTemporaryDir>(
            QDir(m_fontsDirectory).filePath(QStringLiteral(".making-XXXXXX")));
        if (program.isEmpty() || !work->isValid()) {
            const QString problem = program.isEmpty()
                                        ? QStringLiteral("no page font maker is set")
                                        : QStringLiteral("cannot write to %1").arg(m_fontsDirectory);
            QTimer::singleShot(0, this,
                               [this, pages, problem] { fontMakingDone(pages, QString(), problem); });
            continue;
        }

        QStringList arguments{QStringLiteral("--out"), work->path()};
        for (int page : pages)
            arguments << QString::number(page);
        auto *process = new QProcess(this);
        process->setProgram(program);
        process->setArguments(arguments);
        m_makers.append(process);

        auto done = [this, process, pages, work](const QString &problem) {
            m_makers.removeOne(process);
            process->deleteLater();
            fontMakingDone(pages, work->path(), problem);
        };
        connect(
            process, &QProcess::finished, this, [process, done](int exitCode, QProcess::ExitStatus status) {
                QString problem;
                if (status != QProcess::NormalExit || exitCode != 0) {
                    problem =
                        QStringLiteral("%1 failed (exit code %2): %3")
                            .arg(process->program())
                            .arg(exitCode)
                            .arg(
                                QString::fromLocal8Bit(process->readAllStandardError()).trimmed().right(500));
                }
                done(problem);
            });
        connect(process, &QProcess::errorOccurred, this, [process, done](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                done(QStringLiteral("cannot run %1: %2").arg(process->program(), process->errorString()));
        });
        // A maker that never finishes must not leave requests waiting for ever.
        QTimer::singleShot(60000 + 10000 * int(pages.size()), process, [process] { process->kill(); });

        qCInfo(lcPeers).noquote() << "making page fonts" << arguments.mid(2).join(QLatin1Char(' '));
        QMetaObject::invokeMethod(
            m_owner, [owner = m_owner, pages] { emit owner->fontMakingStarted(pages); },
            Qt::QueuedConnection);
        process->start();
    }
}

void Engine::fontMakingDone(const QList<int> &pages, const QString &workDirectory, const QString &problem) {
    if (!problem.isEmpty())
        qCWarning(lcPeers).noquote() << "page fonts not made:" << problem;
    const QDir fonts(m_fontsDirectory);
    for (int page : pages) {
        const QString name = QStringLiteral("page_%1.ttf").arg(page);
        const QString made = workDirectory.isEmpty() ? QString() : QDir(workDirectory).filePath(name);
        const QString target = fonts.filePath(name);
        Response response;
        if (problem.isEmpty() && QFileInfo(made).size() > 0) {
            QFile::remove(target);
            if (QFile::rename(made, target)) {
                response = fileResponse(target, "font/ttf");
            } else {
                qCWarning(lcPeers).noquote() << "cannot move the made font to" << target;
                response = plain(500, "Cannot store the page font");
            }
        } else {
            if (problem.isEmpty())
                qCWarning(lcPeers).noquote() << "the page font maker wrote no" << name;
            response = plain(500, "The page font could not be made");
        }
        const QList<Reply> waiters = m_fontWaiters.take(page);
        for (const Reply &reply : waiters)
            reply(response);
    }
    startFontMaking();
}

} // namespace detail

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

PeerServer::~PeerServer() {
    m_thread->quit();
    m_thread->wait();
}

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

void PeerServer::setMakePageFontsProgram(const QString &program) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->makePageFonts = program;
}

bool PeerServer::setStorePath(const QString &sqliteFile) {
    QHash<quint32, int> letters;
    auto load = [&letters](const QString &file, QString &problem) {
        const QString name = QStringLiteral("quran-peers-") + QUuid::createUuid().toString(QUuid::Id128);
        {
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
                        const int verse = query.value(1).toString().trimmed().toInt(&ok);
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
        const QString base = QFileInfo(sqliteFile).fileName();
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
    m_shared->trickleInterval = std::max(1, milliseconds);
}

void PeerServer::setOversizedBytes(qint64 bytes) {
    QMutexLocker lock(&m_shared->mutex);
    m_shared->oversizedBytes = std::max<qint64>(0, bytes);
}

QByteArray PeerServer::renamedPageFont(const QByteArray &font, int page) {
    QByteArray out = font;
    const QByteArray name = QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0')).toLatin1();
    // Names are kept as UTF-16BE (Windows, Unicode platforms) or as single bytes (Macintosh).
    for (const int width : {2, 1}) {
        const auto at = [&](qsizetype i, qsizetype k) { return out.at(i + k * width + width - 1); };
        const qsizetype span = name.size() * width;
        for (qsizetype i = 0; i + span <= out.size(); ++i) {
            bool match = true;
            for (qsizetype k = 0; k < name.size() && match; ++k) {
                const char c = at(i, k);
                const bool digit = k >= 5 && k <= 7;
                match = (digit ? (c >= '0' && c <= '9') : c == name.at(k));
                for (qsizetype z = 0; z < width - 1 && match; ++z)
                    match = out.at(i + k * width + z) == 0;
            }
            if (!match)
                continue;
            for (qsizetype k = 0; k < name.size(); ++k)
                out[i + k * width + width - 1] = name.at(k);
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
    m_shared->bytesSent = 0;
}

quint16 PeerServer::refusedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace peers
