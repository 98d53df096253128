#include "platform/HttpClient.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<int> g_transferTimeout{60000};
std::atomic<int> g_transferDeadline{120000};
std::atomic<quint64> g_partCounter{0};
std::atomic<bool> g_directAllowed{true};
constexpr int kMaxRedirects = 10;
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QString shownAddress(const QUrl &url) {
    return logValue(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

QByteArray headerValue(const QList<std::pair<QByteArray, QByteArray>> &headers, const char *name) {
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace

// One download under way, whichever way it travels. When the transfer ends (or the client goes,
// or the context), the unfinished temporary file goes with it.
struct HttpClient::Transfer {
    QString destination;
    DownloadOptions options;
    std::unique_ptr<QSaveFile> file; // streamed to disk
    int partFd = -1;                 // held in memory, checked, then written here
    QString partPath;
    QString partError;
    QByteArray body;
    Progress progress;
    Completion completion;
    std::function<void()> release; // tells the client the transfer is over
    bool hasContext = false;
    QPointer<QObject> context;
    QMetaObject::Connection contextGone;
    std::unique_ptr<QTimer> deadline;
    bool abandoned = false; // the context went away: finish quietly
    bool finished = false;
    QString ownError; // why this side aborted the transfer, when it did
    qint64 written = 0;
    double lastFraction = -1;
    int redirects = 0;
    // The answer as far as it came.
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    qint64 declared = -1;
    std::function<void()> stop; // ends the transport at once; the transfer then finishes

    ~Transfer() { discard(); }

    bool callbacksWanted() const { return !abandoned && (!hasContext || context); }
    bool inMemory() const { return bool(options.check); }
    bool answerIsSuccess() const { return status >= 200 && status <= 299; }

    void abortWith(const QString &why) {
        if (finished)
            return;
        if (ownError.isEmpty())
            ownError = why;
        if (stop)
            stop();
    }

    QString tooLarge() const {
        return QStringLiteral("the answer is larger than %1 bytes").arg(options.maxBytes);
    }

    // What the headers already tell: an answer too long for the limit, or one encoded although
    // only the identity encoding was asked for (its length could not be checked).
    void headersArrived() {
        if (!ownError.isEmpty() || !answerIsSuccess())
            return;
        const QByteArray encoding = headerValue(headers, "Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity") {
            abortWith(QStringLiteral("the answer came encoded (%1), which was not asked for")
                          .arg(QString::fromLatin1(encoding.left(40))));
            return;
        }
        if (options.maxBytes >= 0 && declared > options.maxBytes)
            abortWith(tooLarge());
    }

    // Only the body of a 2xx answer is kept; anything else is dropped.
    void take(const QByteArray &bytes) {
        if (finished || bytes.isEmpty() || !ownError.isEmpty() || !answerIsSuccess())
            return;
        if (options.maxBytes >= 0 && bytes.size() > options.maxBytes - written) {
            abortWith(tooLarge());
            return;
        }
        if (inMemory()) {
            body += bytes;
        } else if (file->write(bytes) != bytes.size()) {
            abortWith(QStringLiteral("cannot write %1: %2").arg(destination, file->errorString()));
            return;
        }
        written += bytes.size();
        if (progress && declared > 0 && callbacksWanted()) {
            const double fraction = std::clamp(double(written) / double(declared), 0.0, 1.0);
            if (fraction > lastFraction) {
                lastFraction = fraction;
                progress(fraction);
            }
        }
    }

    // An answer that declared its length must have delivered all of it (bodies come unencoded,
    // so the declared length is the length of what is kept).
    bool bodyIsComplete() const { return declared < 0 || written == declared; }

    bool open() {
        if (destination.isEmpty())
            return false;
        if (!inMemory()) {
            file = std::make_unique<QSaveFile>(destination);
            return file->open(QIODevice::WriteOnly);
        }
        partPath = QStringLiteral("%1.%2-%3.part")
                       .arg(destination)
                       .arg(QCoreApplication::applicationPid())
                       .arg(g_partCounter.fetch_add(1));
        partFd =
            ::open(QFile::encodeName(partPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (partFd < 0) {
            partError = QString::fromLocal8Bit(std::strerror(errno));
            partPath.clear();
        }
        return partFd >= 0;
    }
    QString openError() const { return file ? file->errorString() : partError; }

    // Puts the body in place: the temporary file is complete (and synced, if asked) before it is
    // renamed over the destination, so the destination is always either the old file or the new.
    QString commit() {
        if (!inMemory()) {
            if (!file->commit())
                return QStringLiteral("cannot write %1: %2").arg(destination, file->errorString());
            return {};
        }
        if (QString why = options.check(body); !why.isEmpty())
            return why;
        const auto failed = [this] {
            return QStringLiteral("cannot write %1: %2")
                .arg(destination, QString::fromLocal8Bit(std::strerror(errno)));
        };
        for (qsizetype done = 0; done < body.size();) {
            const ssize_t n = ::write(partFd, body.constData() + done, size_t(body.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed();
            done += n;
        }
        if (options.sync && ::fdatasync(partFd) != 0)
            return failed();
        const int fd = std::exchange(partFd, -1);
        if (::close(fd) != 0)
            return failed();
        if (std::rename(QFile::encodeName(partPath).constData(),
                        QFile::encodeName(destination).constData()) != 0)
            return QStringLiteral("cannot put %1 in place: %2")
                .arg(destination, QString::fromLocal8Bit(std::strerror(errno)));
        partPath.clear();
        return {};
    }

    // Drops whatever was not committed: the temporary file goes, the destination stays.
    void discard() {
        file.reset();
        if (partFd >= 0)
            ::close(std::exchange(partFd, -1));
        if (!partPath.isEmpty())
            ::unlink(QFile::encodeName(std::exchange(partPath, QString())).constData());
        body = QByteArray();
    }

    // Ends the transfer once: commits a whole successful answer, reports to whoever asked.
    void finish(const QUrl &url, const QString &transportError) {
        if (finished)
            return;
        finished = true;
        stop = nullptr;
        if (deadline) { // this may be running inside the deadline's own signal
            deadline->stop();
            deadline.release()->deleteLater();
        }
        QObject::disconnect(contextGone);
        if (release)
            release();

        Response response;
        response.statusCode = status;
        response.headers = headers;
        QString error;
        if (!ownError.isEmpty())
            error = ownError;
        else if (status != 0 && !answerIsSuccess())
            error = QStringLiteral("HTTP %1").arg(status);
        else if (!transportError.isEmpty())
            error = transportError;
        else if (status == 0)
            error = QStringLiteral("no answer came");
        else if (!bodyIsComplete())
            error = QStringLiteral("the answer ended after %1 of %2 bytes").arg(written).arg(declared);
        else
            error = commit();
        discard();

        if (abandoned)
            return;
        if (!error.isEmpty())
            log(QStringLiteral("Download of %1 failed: %2").arg(shownAddress(url), error));
        if (callbacksWanted() && completion)
            completion(response, error.isEmpty() ? destination : QString(), error);
    }
};

namespace {

// One kept-alive connection to a plain http server, carrying one exchange at a time. Lives as a
// child of its client, so that a client going away takes its sockets (and their callbacks) along.
class DirectConnection : public QObject {
public:
    using Transfer = HttpClient::Transfer;
    // Called when an exchange finds its connection closed before any answer: try a fresh one.
    using Retry = std::function<void(const std::shared_ptr<Transfer> &, const QUrl &)>;
    // Called when an answer redirects: the client sends the transfer on.
    using Redirect = std::function<void(const std::shared_ptr<Transfer> &, const QUrl &)>;

    DirectConnection(const QString &host, quint16 port, QObject *parent)
        : QObject(parent), m_host(host), m_port(port), m_socket(new QTcpSocket(this)) {
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_idle.setSingleShot(true);
        m_idle.setParent(this);
        connect(m_socket, &QIODevice::readyRead, this, [this] { onReadyRead(); });
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] { onClosed(); });
        connect(m_socket, &QAbstractSocket::disconnected, this, [this] { onClosed(); });
        connect(m_socket, &QAbstractSocket::connected, this,
                [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        connect(&m_idle, &QTimer::timeout, this, [this] {
            if (m_transfer)
                m_transfer->abortWith(QStringLiteral("timed out"));
        });
    }

    bool serves(const QString &host, quint16 port) const { return host == m_host && port == m_port; }
    bool isFree() const { return !m_transfer && !m_closing; }

    void start(const std::shared_ptr<Transfer> &transfer, const QUrl &url, Retry retry, Redirect redirect) {
        m_transfer = transfer;
        m_url = url;
        m_retry = std::move(retry);
        m_redirect = std::move(redirect);
        m_buffer.clear();
        m_stage = Stage::Status;
        m_anyByte = false;
        m_reused = m_socket->state() == QAbstractSocket::ConnectedState;
        transfer->status = 0;
        transfer->headers.clear();
        transfer->declared = -1;
        transfer->stop = [this] { abortExchange(); };

        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (url.port(80) != 80)
            host += ':' + QByteArray::number(url.port());
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            m_socket->connectToHost(m_host, m_port);
        m_socket->write(
            "GET " + target + " HTTP/1.1\r\nHost: " + host +
            "\r\nAccept-Encoding: identity\r\nConnection: keep-alive\r\nUser-Agent: Quran\r\n\r\n");
        restartIdleTimer();
    }

private:
    enum class Stage { Status, Headers, Body, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };

    void restartIdleTimer() {
        if (HttpClient::transferTimeout() > 0)
            m_idle.start(HttpClient::transferTimeout());
    }

    // This side ends the exchange (a limit, a refused answer, the owner gone): the connection
    // cannot carry anything after a half-read answer, so it goes.
    void abortExchange() {
        std::shared_ptr<Transfer> transfer = std::exchange(m_transfer, nullptr);
        m_idle.stop();
        closeForGood();
        if (transfer)
            transfer->finish(m_url, QString());
    }

    void closeForGood() {
        m_closing = true;
        m_transfer.reset();
        m_socket->abort();
        deleteLater();
    }

    void fail(const QString &why) {
        std::shared_ptr<Transfer> transfer = std::exchange(m_transfer, nullptr);
        m_idle.stop();
        closeForGood();
        if (transfer)
            transfer->finish(m_url, why);
    }

    void onClosed() {
        if (m_closing)
            return;
        if (!m_transfer) { // an idle connection the server closed: no longer of use
            closeForGood();
            return;
        }
        if (m_stage == Stage::UntilClose) { // the end of an answer without a declared length
            if (m_socket->bytesAvailable() > 0 && !deliver(m_socket->readAll()))
                return;
            complete(false);
            return;
        }
        if (m_reused && !m_anyByte && m_retry) {
            // The server closed the kept-alive connection just as the request went out.
            std::shared_ptr<Transfer> transfer = std::exchange(m_transfer, nullptr);
            Retry retry = std::move(m_retry);
            m_idle.stop();
            closeForGood();
            retry(transfer, m_url);
            return;
        }
        QString why = m_socket->errorString();
        if (m_socket->error() == QAbstractSocket::RemoteHostClosedError || why.isEmpty())
            why = QStringLiteral("the connection closed before the answer ended");
        fail(why);
    }

    void onReadyRead() {
        if (m_closing)
            return;
        if (!m_transfer) { // nothing was asked: a server talking out of turn is not trusted further
            closeForGood();
            return;
        }
        m_anyByte = true;
        m_buffer += m_socket->readAll();
        restartIdleTimer();
        parse();
    }

    bool takeLine(QByteArray &line) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeaderBytes)
                fail(QStringLiteral("the server's answer is not HTTP"));
            return false;
        }
        line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        return true;
    }

    // Hands body bytes on; false once the transfer has ended (a limit was passed).
    bool deliver(const QByteArray &bytes) {
        std::shared_ptr<Transfer> transfer = m_transfer;
        transfer->take(bytes);
        return !transfer->finished && m_transfer == transfer;
    }

    void parse() {
        QByteArray line;
        while (m_transfer && !m_closing) {
            switch (m_stage) {
            case Stage::Status: {
                if (!takeLine(line))
                    return;
                const QList<QByteArray> parts = line.split(' ');
                bool ok = false;
                const int status = parts.size() >= 2 ? parts[1].toInt(&ok) : 0;
                if (!line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
                    fail(QStringLiteral("the server's answer is not HTTP"));
                    return;
                }
                m_http10 = line.startsWith("HTTP/1.0");
                m_interim = status < 200;
                m_transfer->status = status;
                m_transfer->headers.clear();
                m_stage = Stage::Headers;
                break;
            }
            case Stage::Headers: {
                if (!takeLine(line))
                    return;
                if (!line.isEmpty()) {
                    const qsizetype colon = line.indexOf(':');
                    if (colon <= 0) {
                        fail(QStringLiteral("the server's answer is not HTTP"));
                        return;
                    }
                    m_transfer->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                    break;
                }
                if (m_interim) { // 100 Continue and the like: the real answer follows
                    m_stage = Stage::Status;
                    break;
                }
                headersDone();
                break;
            }
            case Stage::Body: {
                const qsizetype n = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
                if (n > 0) {
                    const QByteArray piece = m_buffer.left(n);
                    m_buffer.remove(0, n);
                    m_remaining -= n;
                    if (!deliver(piece))
                        return;
                }
                if (m_remaining == 0) {
                    complete(m_keepAlive);
                    return;
                }
                return;
            }
            case Stage::UntilClose: {
                const QByteArray piece = std::exchange(m_buffer, QByteArray());
                deliver(piece);
                return;
            }
            case Stage::ChunkSize: {
                if (!takeLine(line))
                    return;
                const qsizetype semicolon = line.indexOf(';');
                bool ok = false;
                const qint64 size =
                    (semicolon < 0 ? line : line.left(semicolon)).trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    fail(QStringLiteral("the server's answer is not HTTP"));
                    return;
                }
                m_remaining = size;
                m_stage = size == 0 ? Stage::Trailers : Stage::ChunkData;
                break;
            }
            case Stage::ChunkData: {
                const qsizetype n = qsizetype(std::min<qint64>(m_remaining, m_buffer.size()));
                if (n > 0) {
                    const QByteArray piece = m_buffer.left(n);
                    m_buffer.remove(0, n);
                    m_remaining -= n;
                    if (!deliver(piece))
                        return;
                }
                if (m_remaining > 0)
                    return;
                m_stage = Stage::ChunkEnd;
                break;
            }
            case Stage::ChunkEnd:
                if (!takeLine(line))
                    return;
                m_stage = Stage::ChunkSize;
                break;
            case Stage::Trailers:
                if (!takeLine(line))
                    return;
                if (line.isEmpty()) {
                    complete(m_keepAlive);
                    return;
                }
                break;
            case Stage::Done:
                return;
            }
        }
    }

    void headersDone() {
        Transfer &transfer = *m_transfer;
        const QByteArray connection = headerValue(transfer.headers, "Connection").toLower();
        m_keepAlive = m_http10 ? connection.contains("keep-alive") : !connection.contains("close");
        const bool chunked = headerValue(transfer.headers, "Transfer-Encoding").toLower().contains("chunked");
        const QByteArray length = headerValue(transfer.headers, "Content-Length");
        bool ok = false;
        const qint64 declared = length.trimmed().toLongLong(&ok);
        const bool noBody = transfer.status == 204 || transfer.status == 304;
        if (!chunked && !length.isEmpty() && (!ok || declared < 0)) {
            fail(QStringLiteral("the server's answer is not HTTP"));
            return;
        }
        transfer.declared = (!chunked && ok) ? declared : -1;
        if (noBody) {
            m_stage = Stage::Body;
            m_remaining = 0;
        } else if (chunked) {
            m_stage = Stage::ChunkSize;
        } else if (ok) {
            m_stage = Stage::Body;
            m_remaining = declared;
        } else {
            m_stage = Stage::UntilClose;
            m_keepAlive = false;
        }
        std::shared_ptr<Transfer> guard = m_transfer;
        transfer.headersArrived();
        if (guard->finished || m_transfer != guard)
            return;
        if (m_stage == Stage::Body && m_remaining == 0)
            complete(m_keepAlive);
    }

    // The whole answer is in: the connection waits for the next exchange (or closes), and the
    // transfer ends, or follows a redirect.
    void complete(bool keepAlive) {
        m_stage = Stage::Done;
        m_idle.stop();
        std::shared_ptr<Transfer> transfer = std::exchange(m_transfer, nullptr);
        Redirect redirect = std::move(m_redirect);
        m_retry = nullptr;
        transfer->stop = nullptr;
        if (!keepAlive || !m_buffer.isEmpty())
            closeForGood();
        const QByteArray location = headerValue(transfer->headers, "Location");
        const int status = transfer->status;
        if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
            !location.isEmpty() && transfer->ownError.isEmpty()) {
            const QUrl to = m_url.resolved(QUrl::fromEncoded(location.trimmed()));
            // A redirect may move to another host but never from one scheme to another (and so
            // never from an encrypted address to a plain one).
            if (to.scheme().compare(m_url.scheme(), Qt::CaseInsensitive) != 0) {
                transfer->ownError = QStringLiteral("refused a redirect to %1").arg(shownAddress(to));
            } else if (++transfer->redirects > kMaxRedirects) {
                transfer->ownError = QStringLiteral("too many redirects");
            } else {
                redirect(transfer, to);
                return;
            }
        }
        transfer->finish(m_url, QString());
    }

    QString m_host;
    quint16 m_port;
    QTcpSocket *m_socket;
    QTimer m_idle;
    std::shared_ptr<Transfer> m_transfer;
    QUrl m_url;
    Retry m_retry;
    Redirect m_redirect;
    QByteArray m_buffer;
    Stage m_stage = Stage::Done;
    qint64 m_remaining = 0;
    bool m_http10 = false;
    bool m_interim = false;
    bool m_keepAlive = true;
    bool m_anyByte = false;
    bool m_reused = false;
    bool m_closing = false;
};

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

void HttpClient::setTransferTimeout(int ms) {
    g_transferTimeout = std::max(0, ms);
}
int HttpClient::transferTimeout() {
    return g_transferTimeout;
}
void HttpClient::setTransferDeadline(int ms) {
    g_transferDeadline = std::max(1, ms);
}
int HttpClient::transferDeadline() {
    return g_transferDeadline;
}
void HttpClient::setDirectConnectionsAllowed(bool allowed) {
    g_directAllowed = allowed;
}

void HttpClient::download(const QUrl &url, const QString &destination, Progress progress,
                          Completion completion, QObject *context, Options options) {
    auto transfer = std::make_shared<Transfer>();
    transfer->destination = destination;
    if (options.check && options.maxBytes < 0)
        options.maxBytes = 16 * 1024 * 1024; // held in memory: never without a bound
    transfer->options = std::move(options);
    transfer->progress = std::move(progress);
    transfer->completion = std::move(completion);
    transfer->hasContext = context != nullptr;
    transfer->context = context;
    ++m_inFlight;
    // Only called while this client lives: every path that finishes a transfer runs in a
    // connection whose context is this client or one of its children.
    transfer->release = [this] { --m_inFlight; };

    // A destination that cannot be written fails before anything is asked of the server; the
    // answer still comes later, as every other one does.
    if (!transfer->open()) {
        const QString error =
            destination.isEmpty()
                ? QStringLiteral("no destination file given")
                : QStringLiteral("cannot write %1: %2").arg(destination, transfer->openError());
        log(QStringLiteral("Download of %1 not started: %2").arg(shownAddress(url), error));
        QMetaObject::invokeMethod(
            this,
            [transfer, error] {
                transfer->ownError = error;
                transfer->finished = true;
                transfer->release();
                transfer->discard();
                if (transfer->callbacksWanted() && transfer->completion)
                    transfer->completion(Response(), QString(), error);
            },
            Qt::QueuedConnection);
        return;
    }

    std::weak_ptr<Transfer> weak = transfer;
    transfer->deadline = std::make_unique<QTimer>();
    transfer->deadline->setSingleShot(true);
    connect(transfer->deadline.get(), &QTimer::timeout, this, [weak] {
        if (auto t = weak.lock())
            t->abortWith(QStringLiteral("timed out after %1 s in all").arg(transferDeadline() / 1000.0));
    });
    transfer->deadline->start(transferDeadline());
    if (context) {
        transfer->contextGone = connect(context, &QObject::destroyed, this, [weak] {
            if (auto t = weak.lock()) {
                t->abandoned = true;
                t->abortWith(QStringLiteral("the transfer's owner went away"));
            }
        });
    }
    send(transfer, url);
}

void HttpClient::send(const std::shared_ptr<Transfer> &transfer, const QUrl &url) {
    if (canSendDirectly(url))
        sendDirectly(transfer, url, false);
    else
        sendThroughQt(transfer, url);
}

bool HttpClient::canSendDirectly(const QUrl &url) {
    if (!g_directAllowed || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString key = url.host() + QLatin1Char(':') + QString::number(url.port(80));
    auto it = m_direct.constFind(key);
    if (it == m_direct.constEnd()) {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
        const QNetworkProxy::ProxyType type =
            proxies.isEmpty() ? QNetworkProxy::NoProxy : proxies.first().type();
        const bool none = type == QNetworkProxy::NoProxy ||
                          (type == QNetworkProxy::DefaultProxy &&
                           QNetworkProxy::applicationProxy().type() == QNetworkProxy::NoProxy);
        it = m_direct.insert(key, none);
    }
    return *it;
}

void HttpClient::sendDirectly(const std::shared_ptr<Transfer> &transfer, const QUrl &url,
                              bool freshConnection) {
    const QString host = url.host();
    const quint16 port = quint16(url.port(80));
    DirectConnection *connection = nullptr;
    if (!freshConnection) {
        for (QObject *child : children()) {
            auto *candidate = dynamic_cast<DirectConnection *>(child);
            if (candidate && candidate->isFree() && candidate->serves(host, port)) {
                connection = candidate;
                break;
            }
        }
    }
    if (!connection)
        connection = new DirectConnection(host, port, this);
    connection->start(
        transfer, url,
        [this](const std::shared_ptr<Transfer> &t, const QUrl &u) { sendDirectly(t, u, true); },
        [this](const std::shared_ptr<Transfer> &t, const QUrl &u) { send(t, u); });
}

void HttpClient::sendThroughQt(const std::shared_ptr<Transfer> &transfer, const QUrl &url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(transferTimeout());
    // Unencoded, so that the declared length says how much must arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = m_manager->get(request);
    transfer->stop = [reply] { reply->abort(); };

    // Connections carry `this` as their context where they call back, so that a client being
    // destroyed drops its transfers without calling anyone.
    connect(reply, &QNetworkReply::redirected, this,
            [transfer, reply, scheme = url.scheme()](const QUrl &to) {
                // A redirect may move to another host but never from one scheme to another (and so never
                // from an encrypted address to a plain one).
                if (to.scheme().compare(scheme, Qt::CaseInsensitive) == 0)
                    emit reply->redirectAllowed();
                else
                    transfer->abortWith(QStringLiteral("refused a redirect to %1").arg(shownAddress(to)));
            });
    connect(reply, &QNetworkReply::metaDataChanged, this, [transfer, reply] {
        transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        transfer->headers.clear();
        for (const auto &header : reply->rawHeaderPairs())
            transfer->headers.append({header.first, header.second});
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        transfer->declared = declared.isValid() ? declared.toLongLong() : -1;
        transfer->headersArrived();
    });
    connect(reply, &QIODevice::readyRead, this, [transfer, reply] {
        if (reply->isOpen()) // aborted: nothing more to read
            transfer->take(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [transfer, reply, url] {
        reply->deleteLater();
        if (transfer->finished)
            return;
        if (reply->isOpen())
            transfer->take(reply->readAll());
        if (transfer->status == 0)
            transfer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QString transportError;
        if (reply->error() == QNetworkReply::TimeoutError ||
            reply->error() == QNetworkReply::OperationCanceledError) // only the time limit cancels
            transportError = QStringLiteral("timed out");
        else if (reply->error() != QNetworkReply::NoError)
            transportError = reply->errorString();
        transfer->finish(url, transportError);
    });
}

// ---- reachability -----------------------------------------------------------------------------

namespace {

// -1: ask the system; 0 or 1: the answer a test forced.
std::atomic<int> g_forced{-1};

QNetworkInformation *networkInformation() {
    static bool tried = false;
    if (!tried && QCoreApplication::instance()) {
        tried = true;
        if (!QNetworkInformation::loadDefaultBackend())
            log(QStringLiteral("No network information backend; the network counts as reachable"));
    }
    return QNetworkInformation::instance();
}

bool online(const QNetworkInformation *info) {
    if (!info)
        return true;
    const auto reachability = info->reachability();
    return reachability == QNetworkInformation::Reachability::Online ||
           reachability == QNetworkInformation::Reachability::Unknown;
}

} // namespace

bool Reachability::internetReachable() {
    if (const int forced = g_forced; forced >= 0)
        return forced == 1;
    return online(networkInformation());
}

bool Reachability::wifiReachable() {
    if (const int forced = g_forced; forced >= 0)
        return forced == 1;
    const QNetworkInformation *info = networkInformation();
    if (!online(info))
        return false;
    // A wired link is as good as Wi-Fi (not metered); an unknown medium counts as one too.
    if (!info || !info->supports(QNetworkInformation::Feature::TransportMedium))
        return true;
    const auto medium = info->transportMedium();
    return medium == QNetworkInformation::TransportMedium::WiFi ||
           medium == QNetworkInformation::TransportMedium::Ethernet ||
           medium == QNetworkInformation::TransportMedium::Unknown;
}

void Reachability::force(bool reachable) {
    g_forced = reachable ? 1 : 0;
}
void Reachability::unforce() {
    g_forced = -1;
}

// ---- opening addresses ------------------------------------------------------------------------

namespace {
QMutex g_openerMutex;
std::function<bool(const QUrl &)> g_opener;
} // namespace

bool UrlOpener::open(const QUrl &url) {
    std::function<bool(const QUrl &)> handler;
    {
        QMutexLocker lock(&g_openerMutex);
        handler = g_opener;
    }
    log(QStringLiteral("Opening %1").arg(logValue(url.toDisplayString(QUrl::RemoveUserInfo))));
    const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
    if (!opened)
        log(QStringLiteral("Could not open %1").arg(logValue(url.toDisplayString(QUrl::RemoveUserInfo))));
    return opened;
}

void UrlOpener::setHandler(std::function<bool(const QUrl &)> handler) {
    QMutexLocker lock(&g_openerMutex);
    g_opener = std::move(handler);
}

} // namespace platform
