/*
 * Downloads to a file, fetches answers into memory, reports whether the network is reachable, and
 * opens addresses. Each transfer is a shared record kept alive by the connections on its reply.
 * Headers are checked as they arrive and the body is read on each readyRead, with limits on size,
 * encoding, speed, total time and redirects. When the reply finishes, one error is chosen in a
 * fixed order, and a download is then committed or discarded. Completion runs only while the
 * caller's context, if any, still exists. Reachability comes from QNetworkInformation unless a
 * test forced an answer. Opening an address goes through a replaceable handler.
 */
#include "platform/HttpClient.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace platform {

namespace {

// Defaults: 60 s without data, 120 s in all, and at least 300 bytes a second over 15 s windows.
// They are atomic so the static setters may run on any thread.
std::atomic<int> g_transferTimeout{60000};
std::atomic<int> g_transferDeadline{120000};
std::atomic<int> g_lowSpeedBytes{300};
std::atomic<int> g_lowSpeedWindow{15000};

// What the network thread may read ahead of us. Without a bound it reads whatever the server
// sends while this thread is busy, so an answer past its size limit could fill memory before a
// handler here ever sees it.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// Abandons a transfer that averages under the low-speed limit over a whole window (waiting for
// the answer to start counts), as careful downloaders do: a trickle that keeps the inactivity
// limit from firing cannot hold a transfer for long, while a slow but steady one goes on.
template <typename T> void watchSpeed(QNetworkReply *reply, const std::shared_ptr<T> &transfer) {
    const int window = g_lowSpeedWindow;
    const int rate = g_lowSpeedBytes;
    // The limits are read once, so a later change affects only new transfers; a zero rate or
    // window turns the check off.
    if (window <= 0 || rate <= 0)
        return;
    // Parented to the reply, the timer goes when the reply does.
    auto *timer = new QTimer(reply);
    timer->setInterval(window);
    QObject::connect(timer, &QTimer::timeout, reply,
                     [weak = std::weak_ptr<T>(transfer), timer, window, rate, last = qint64(0)]() mutable {
                         const std::shared_ptr<T> transfer = weak.lock();
                         if (!transfer || transfer->finished) {
                             timer->stop();
                             return;
                         }
                         const qint64 got = transfer->received - last;
                         last = transfer->received;
                         // With 300 bytes a second over 15000 ms, a window needs 300 * 15000 /
                         // 1000 = 4500 bytes; 4000 aborts the transfer. Dropped bytes of a non-2xx
                         // answer count too.
                         if (got * 1000 >= qint64(rate) * window)
                             return;
                         timer->stop();
                         transfer->abortWith(
                             QStringLiteral("too slow: %1 bytes in %2 s, under %3 bytes a second")
                                 .arg(got)
                                 .arg(window / 1000.0)
                                 .arg(rate));
                     });
    timer->start();
}

// One download under way. It lives as long as the connections made for it: when the reply goes
// (or the client with it), so does the unfinished temporary file.
struct Transfer {
    QNetworkReply *reply = nullptr;
    QString destination;
    HttpClient::Options options;
    std::unique_ptr<QSaveFile> file;     // streamed to disk
    // Used when a check function is given: the body is validated whole before anything reaches
    // disk.
    std::unique_ptr<QTemporaryFile> tmp; // held in memory, checked, then written here
    QByteArray body;
    HttpClient::Progress progress;
    HttpClient::Completion completion;
    bool hasContext = false;
    QPointer<QObject> context;
    bool abandoned = false; // the context went away: finish quietly
    bool finished = false;
    QString ownError; // why this side aborted the transfer, when it did
    qint64 written = 0;
    // Counts dropped bytes too, so the speed check sees an error page arriving.
    qint64 received = 0; // every body byte read, kept or not
    // Starts below 0 so the first fraction, even 0, is reported.
    double lastFraction = -1;

    // Callbacks need the transfer not abandoned and, if a context was given, that context still
    // alive.
    bool callbacksWanted() const { return !abandoned && (!hasContext || context); }
    bool inMemory() const { return bool(options.check); }

    bool answerIsSuccess() const {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    }

    void abortWith(const QString &why) {
        // Only the first reason is kept; the abort ends the reply, and its finished handler
        // reports that reason.
        if (ownError.isEmpty())
            ownError = why;
        reply->abort();
    }

    QString tooLarge() const {
        return QStringLiteral("the answer is larger than %1 bytes").arg(options.maxBytes);
    }

    // What the headers already tell: an answer too long for the limit, or one encoded although
    // only the identity encoding was asked for (its length could not be checked).
    void checkHeaders() {
        // Limits apply only to a 2xx answer, whose body is kept, and not again after an abort.
        if (!ownError.isEmpty() || !answerIsSuccess())
            return;
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity") {
            abortWith(QStringLiteral("the answer came encoded (%1), which was not asked for")
                          .arg(QString::fromLatin1(encoding.left(40))));
            return;
        }
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // A negative maxBytes means no limit.
        if (options.maxBytes >= 0 && declared.isValid() && declared.toLongLong() > options.maxBytes)
            abortWith(tooLarge());
    }

    // Only the body of a 2xx answer is kept; anything else is read and dropped.
    void takeBody() {
        if (!reply->isOpen()) // aborted: nothing more to read
            return;
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        if (bytes.isEmpty() || !ownError.isEmpty() || !answerIsSuccess())
            return;
        // Compares with the room left rather than adding to written: with a limit of 1000 and 900
        // written, a chunk of 150 aborts.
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
    }

    // An answer that declared its length must have delivered all of it (bodies come unencoded,
    // so the declared length is the length of what is kept).
    bool bodyIsComplete() const {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a declared length, any amount counts as complete.
        return !declared.isValid() || written == declared.toLongLong();
    }

    // Puts the body in place: the temporary file is complete (and synced, if asked) before it is
    // renamed over the destination, so the destination is always either the old file or the new.
    QString commit() {
        if (!inMemory()) {
            // QSaveFile::commit puts its own temporary in place of the destination.
            if (!file->commit())
                return QStringLiteral("cannot write %1: %2").arg(destination, file->errorString());
            return {};
        }
        // A non-empty answer from the check rejects the body before anything is written, so the
        // destination is untouched.
        if (QString why = options.check(body); !why.isEmpty())
            return why;
        if (tmp->write(body) != body.size() || !tmp->flush() ||
            (options.sync && ::fdatasync(tmp->handle()) != 0))
            return QStringLiteral("cannot write %1: %2").arg(destination, tmp->errorString());
        tmp->close();
        // The temporary lies in the destination's directory, so rename replaces the destination in
        // one step on POSIX.
        if (std::rename(QFile::encodeName(tmp->fileName()).constData(),
                        QFile::encodeName(destination).constData()) != 0)
            return QStringLiteral("cannot put %1 in place: %2")
                .arg(destination, QString::fromLocal8Bit(std::strerror(errno)));
        // The file now exists only under the destination's name, so the temporary's destructor
        // must not try to remove it.
        tmp->setAutoRemove(false);
        return {};
    }

    // Drops whatever was not committed: the temporary file goes, the destination stays.
    void discard() {
        // A QSaveFile dropped without commit discards its temporary, and an auto-removing
        // QTemporaryFile deletes its file.
        file.reset();
        tmp.reset();
        body = QByteArray();
    }
};

QString shownAddress(const QUrl &url) {
    // User info, query and fragment are cut before the address is logged.
    return logValue(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

void HttpClient::setTransferTimeout(int ms) {
    g_transferTimeout = std::max(0, ms);
}
int HttpClient::transferTimeout() {
    return g_transferTimeout;
}
void HttpClient::setTransferDeadline(int ms) {
    // At least 1 ms, since every transfer arms the deadline timer.
    g_transferDeadline = std::max(1, ms);
}
int HttpClient::transferDeadline() {
    return g_transferDeadline;
}
void HttpClient::setLowSpeedLimit(int bytesPerSecond, int windowMs) {
    g_lowSpeedBytes = std::max(0, bytesPerSecond);
    g_lowSpeedWindow = std::max(0, windowMs);
}
int HttpClient::lowSpeedBytesPerSecond() {
    return g_lowSpeedBytes;
}
int HttpClient::lowSpeedWindow() {
    return g_lowSpeedWindow;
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
    // Decremented by the queued failure below or by the finished handler.
    ++m_inFlight;

    // A destination that cannot be written fails before anything is asked of the server; the
    // answer still comes later, as every other one does.
    bool opened = false;
    QString openError;
    if (transfer->inMemory()) {
        // QTemporaryFile fills in the XXXXXX; the file sits beside the destination for the rename
        // in commit.
        transfer->tmp = std::make_unique<QTemporaryFile>(destination + QStringLiteral(".XXXXXX.part"));
        opened = !destination.isEmpty() && transfer->tmp->open();
        if (opened)
            transfer->tmp->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        else
            openError = transfer->tmp->errorString();
    } else {
        transfer->file = std::make_unique<QSaveFile>(destination);
        opened = !destination.isEmpty() && transfer->file->open(QIODevice::WriteOnly);
        if (!opened)
            openError = transfer->file->errorString();
    }
    if (!opened) {
        const QString error = destination.isEmpty()
                                  ? QStringLiteral("no destination file given")
                                  : QStringLiteral("cannot write %1: %2").arg(destination, openError);
        log(QStringLiteral("Download of %1 not started: %2").arg(shownAddress(url), error));
        // Queued, so completion never runs inside download() itself, just as for a transfer that
        // reached the server.
        QMetaObject::invokeMethod(
            this,
            [this, transfer, error] {
                --m_inFlight;
                transfer->discard();
                if (transfer->callbacksWanted() && transfer->completion)
                    transfer->completion(Response(), QString(), error);
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Every redirect waits for redirectAllowed, which only the redirected handler emits.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(transferTimeout());
    // Unencoded, so that the declared length says how much must arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = m_manager->get(request);
    // Bounds what the network thread buffers ahead of this thread.
    reply->setReadBufferSize(kReadBufferBytes);
    transfer->reply = reply;
    watchSpeed(reply, transfer);
    // The total deadline, parented to the reply so it ends with the reply.
    QTimer::singleShot(transferDeadline(), reply, [transfer] {
        transfer->abortWith(QStringLiteral("timed out after %1 s in all").arg(transferDeadline() / 1000.0));
    });

    // Connections carry `this` as their context where they call back, so that a client being
    // destroyed drops its transfers without calling anyone.
    connect(reply, &QNetworkReply::redirected, this, [transfer, scheme = url.scheme()](const QUrl &to) {
        // A redirect may move to another host but never from one scheme to another (and so never
        // from an encrypted address to a plain one).
        if (to.scheme().compare(scheme, Qt::CaseInsensitive) == 0)
            emit transfer->reply->redirectAllowed();
        else
            transfer->abortWith(QStringLiteral("refused a redirect to %1").arg(shownAddress(to)));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [transfer] { transfer->checkHeaders(); });
    connect(reply, &QIODevice::readyRead, this, [transfer] { transfer->takeBody(); });
    // Only watched when someone listens: every signal costs a turn of the loop per transfer.
    if (transfer->progress)
        connect(reply, &QNetworkReply::downloadProgress, this, [transfer](qint64 received, qint64 total) {
            // Unknown totals, non-2xx answers and gone owners are not reported.
            if (total <= 0 || !transfer->callbacksWanted() || !transfer->answerIsSuccess())
                return;
            const double fraction = std::clamp(double(received) / double(total), 0.0, 1.0);
            // Reports only growth: 512 of 2048 gives 0.25 once, and an equal or smaller fraction
            // is skipped.
            if (fraction <= transfer->lastFraction)
                return;
            transfer->lastFraction = fraction;
            transfer->progress(fraction);
        });
    if (context) {
        // The reply is the connection's context, so the watch ends when the reply is deleted.
        connect(context, &QObject::destroyed, reply, [transfer] {
            transfer->abandoned = true;
            transfer->abortWith(QStringLiteral("the transfer's owner went away"));
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, transfer, url] {
        // The guard makes sure completion and the in-flight count happen at most once.
        if (transfer->finished)
            return;
        transfer->finished = true;
        --m_inFlight;
        QNetworkReply *reply = transfer->reply;
        reply->deleteLater();
        // Reads what is left before judging completeness.
        transfer->takeBody();

        Response response;
        response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        for (const auto &header : reply->rawHeaderPairs())
            response.headers.append({header.first, header.second});

        QString error;
        // The order matters: this side's reason comes first, then an HTTP error status, then a
        // cancel or time-out, then other network errors, then a short body. Only a clean answer is
        // committed, and commit's failure becomes the error.
        if (!transfer->ownError.isEmpty())
            error = transfer->ownError;
        else if (response.statusCode != 0 && !transfer->answerIsSuccess())
            error = QStringLiteral("HTTP %1").arg(response.statusCode);
        else if (reply->error() == QNetworkReply::TimeoutError ||
                 reply->error() == QNetworkReply::OperationCanceledError) // only the time limit cancels
            error = QStringLiteral("timed out");
        else if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else if (!transfer->bodyIsComplete())
            error = QStringLiteral("the answer ended after %1 of %2 bytes")
                        .arg(transfer->written)
                        .arg(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        else
            error = transfer->commit();
        // Runs after commit too; a committed file is already in place and unaffected.
        transfer->discard();

        // An abandoned transfer neither logs nor calls back.
        if (transfer->abandoned)
            return;
        if (!error.isEmpty())
            log(QStringLiteral("Download of %1 failed: %2").arg(shownAddress(url), error));
        if (transfer->callbacksWanted() && transfer->completion)
            transfer->completion(response, error.isEmpty() ? transfer->destination : QString(), error);
    });
}

// ---- requests answered in memory ------------------------------------------------------------

namespace {

// The in-memory counterpart of Transfer: the body is kept in a QByteArray, and request.maxBytes is
// compared directly with no unlimited value.
struct MemoryTransfer {
    QNetworkReply *reply = nullptr;
    HttpClient::Request request;
    HttpClient::DataCompletion completion;
    HttpClient::ResponseStarted started;
    bool hasContext = false;
    QPointer<QObject> context;
    bool abandoned = false;
    bool finished = false;
    bool startedReported = false;
    QString ownError;
    QByteArray body;
    qint64 received = 0;

    bool callbacksWanted() const { return !abandoned && (!hasContext || context); }
    int status() const { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    bool success() const { return status() >= 200 && status() <= 299; }

    void abortWith(const QString &why) {
        if (ownError.isEmpty())
            ownError = why;
        reply->abort();
    }

    HttpClient::Response response() const {
        HttpClient::Response r;
        r.statusCode = status();
        for (const auto &header : reply->rawHeaderPairs())
            r.headers.append({header.first, header.second});
        return r;
    }

    void headersArrived() {
        // Status 0 means no HTTP status has arrived yet.
        if (!ownError.isEmpty() || status() == 0)
            return;
        // The started callback runs once, for any status, including errors, before the size
        // checks.
        if (started && !startedReported && callbacksWanted()) {
            startedReported = true;
            started(response());
        }
        if (!success())
            return;
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity") {
            abortWith(QStringLiteral("the answer came encoded (%1), which was not asked for")
                          .arg(QString::fromLatin1(encoding.left(40))));
            return;
        }
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > request.maxBytes)
            abortWith(QStringLiteral("the answer is larger than %1 bytes").arg(request.maxBytes));
    }

    void takeBody() {
        if (!reply->isOpen())
            return;
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        if (bytes.isEmpty() || !ownError.isEmpty() || !success())
            return;
        // Same room-left comparison as for downloads.
        if (bytes.size() > request.maxBytes - body.size()) {
            abortWith(QStringLiteral("the answer is larger than %1 bytes").arg(request.maxBytes));
            return;
        }
        body += bytes;
    }
};

} // namespace

void HttpClient::fetch(const Request &request, DataCompletion completion, QObject *context,
                       ResponseStarted started) {
    auto transfer = std::make_shared<MemoryTransfer>();
    transfer->request = request;
    transfer->completion = std::move(completion);
    transfer->started = std::move(started);
    transfer->hasContext = context != nullptr;
    transfer->context = context;
    ++m_inFlight;

    QNetworkRequest qrequest(request.url);
    qrequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::UserVerifiedRedirectPolicy);
    // Answers always come from the network, never from the cache.
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A request's own timeout or deadline of 0 or more overrides the client-wide value.
    qrequest.setTransferTimeout(request.timeoutMs >= 0 ? request.timeoutMs : transferTimeout());
    qrequest.setRawHeader("Accept-Encoding", "identity");
    // setRawHeader replaces a header of the same name, so a caller's Accept-Encoding overrides
    // identity.
    for (const auto &[name, value] : request.headers)
        qrequest.setRawHeader(name, value);
    // A bodiless GET goes through get; anything else is sent with its method and body.
    QNetworkReply *reply = request.body.isEmpty() && request.method == "GET"
                               ? m_manager->get(qrequest)
                               : m_manager->sendCustomRequest(qrequest, request.method, request.body);
    reply->setReadBufferSize(kReadBufferBytes);
    transfer->reply = reply;
    watchSpeed(reply, transfer);
    const int deadline = request.deadlineMs >= 0 ? request.deadlineMs : transferDeadline();
    QTimer::singleShot(deadline, reply, [transfer, deadline] {
        transfer->abortWith(QStringLiteral("timed out after %1 s in all").arg(deadline / 1000.0));
    });

    connect(reply, &QNetworkReply::redirected, this,
            [transfer, scheme = request.url.scheme()](const QUrl &to) {
                if (to.scheme().compare(scheme, Qt::CaseInsensitive) == 0)
                    emit transfer->reply->redirectAllowed();
                else
                    transfer->abortWith(QStringLiteral("refused a redirect to %1").arg(shownAddress(to)));
            });
    connect(reply, &QNetworkReply::metaDataChanged, this, [transfer] { transfer->headersArrived(); });
    connect(reply, &QIODevice::readyRead, this, [transfer] { transfer->takeBody(); });
    if (context) {
        connect(context, &QObject::destroyed, reply, [transfer] {
            transfer->abandoned = true;
            transfer->abortWith(QStringLiteral("the request's owner went away"));
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, transfer, url = request.url] {
        if (transfer->finished)
            return;
        transfer->finished = true;
        --m_inFlight;
        QNetworkReply *reply = transfer->reply;
        reply->deleteLater();
        transfer->takeBody();
        // Returning before building the response: nobody is left to receive it.
        if (transfer->abandoned)
            return;
        const Response response = transfer->response();

        QString error;
        if (!transfer->ownError.isEmpty())
            error = transfer->ownError;
        else if (response.statusCode != 0 && !transfer->success())
            error = QStringLiteral("HTTP %1").arg(response.statusCode);
        else if (reply->error() == QNetworkReply::TimeoutError ||
                 reply->error() == QNetworkReply::OperationCanceledError)
            error = QStringLiteral("timed out");
        else if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        else if (const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
                 declared.isValid() && declared.toLongLong() != transfer->body.size())
            error = QStringLiteral("the answer ended after %1 of %2 bytes")
                        .arg(transfer->body.size())
                        .arg(declared.toLongLong());
        if (!error.isEmpty()) {
            log(QStringLiteral("Request to %1 failed: %2").arg(shownAddress(url), error));
            // On error the caller gets an empty body along with the reason.
            transfer->body.clear();
        }
        if (transfer->callbacksWanted() && transfer->completion)
            transfer->completion(response, transfer->body, error);
    });
}

// ---- reachability -----------------------------------------------------------------------------

namespace {

// -1: ask the system; 0 or 1: the answer a test forced.
std::atomic<int> g_forced{-1};

QNetworkInformation *networkInformation() {
    // The backend is loaded only once, and only after an application object exists; without a
    // backend, instance() is null and the network counts as reachable.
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
    // Unknown counts as online, so an unsure backend does not block transfers.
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
    // A forced answer applies to Wi-Fi as well.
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
        // The handler is copied under the lock and called outside it, so a handler may itself call
        // setHandler.
        handler = g_opener;
    }
    log(QStringLiteral("Opening %1").arg(logValue(url.toDisplayString(QUrl::RemoveUserInfo))));
    // With no handler set, the desktop's default opener is used.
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
