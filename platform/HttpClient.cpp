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

#include <algorithm>
#include <atomic>
#include <memory>

namespace platform {

namespace {

std::atomic<int> g_transferTimeout{60000};

// One download under way. It lives as long as the connections made for it: when the reply goes
// (or the client with it), so does the unfinished temporary file.
struct Transfer {
    QNetworkReply *reply = nullptr;
    QString destination;
    std::unique_ptr<QSaveFile> file;
    HttpClient::Progress progress;
    HttpClient::Completion completion;
    bool hasContext = false;
    QPointer<QObject> context;
    bool abandoned = false; // the context went away: finish quietly
    bool finished = false;
    QString ownError; // why this side aborted the transfer, when it did
    qint64 written = 0;
    double lastFraction = -1;

    bool callbacksWanted() const { return !abandoned && (!hasContext || context); }

    bool answerIsSuccess() const {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    }

    void abortWith(const QString &why) {
        if (ownError.isEmpty())
            ownError = why;
        reply->abort();
    }

    // Only the body of a 2xx answer goes into the file; anything else is read and dropped.
    void takeBody() {
        if (!reply->isOpen()) // aborted: nothing more to read
            return;
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty() || !ownError.isEmpty() || !answerIsSuccess())
            return;
        if (file->write(bytes) != bytes.size()) {
            abortWith(QStringLiteral("cannot write %1: %2").arg(destination, file->errorString()));
            return;
        }
        written += bytes.size();
    }

    // An answer that declared its length must have delivered all of it. A compressed body is
    // counted by Qt after decoding, so its declared length says nothing about what arrived.
    bool bodyIsComplete() const {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!declared.isValid() || !(encoding.isEmpty() || encoding == "identity"))
            return true;
        return written == declared.toLongLong();
    }
};

QString shownAddress(const QUrl &url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

void HttpClient::setTransferTimeout(int ms) {
    g_transferTimeout = std::max(0, ms);
}
int HttpClient::transferTimeout() {
    return g_transferTimeout;
}

void HttpClient::download(const QUrl &url, const QString &destination, Progress progress,
                          Completion completion, QObject *context) {
    auto transfer = std::make_shared<Transfer>();
    transfer->destination = destination;
    transfer->progress = std::move(progress);
    transfer->completion = std::move(completion);
    transfer->hasContext = context != nullptr;
    transfer->context = context;
    ++m_inFlight;

    // A destination that cannot be written fails before anything is asked of the server; the
    // answer still comes later, as every other one does.
    transfer->file = std::make_unique<QSaveFile>(destination);
    if (destination.isEmpty() || !transfer->file->open(QIODevice::WriteOnly)) {
        const QString error =
            destination.isEmpty()
                ? QStringLiteral("no destination file given")
                : QStringLiteral("cannot write %1: %2").arg(destination, transfer->file->errorString());
        log(QStringLiteral("Download of %1 not started: %2").arg(shownAddress(url), error));
        QMetaObject::invokeMethod(
            this,
            [this, transfer, error] {
                --m_inFlight;
                transfer->file.reset();
                if (transfer->callbacksWanted() && transfer->completion)
                    transfer->completion(Response(), QString(), error);
            },
            Qt::QueuedConnection);
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(transferTimeout());
    QNetworkReply *reply = m_manager->get(request);
    transfer->reply = reply;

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
    connect(reply, &QIODevice::readyRead, this, [transfer] { transfer->takeBody(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [transfer](qint64 received, qint64 total) {
        if (total <= 0 || !transfer->progress || !transfer->callbacksWanted() || !transfer->answerIsSuccess())
            return;
        const double fraction = std::clamp(double(received) / double(total), 0.0, 1.0);
        if (fraction <= transfer->lastFraction)
            return;
        transfer->lastFraction = fraction;
        transfer->progress(fraction);
    });
    if (context) {
        connect(context, &QObject::destroyed, reply, [transfer] {
            transfer->abandoned = true;
            transfer->abortWith(QStringLiteral("the transfer's owner went away"));
        });
    }
    connect(reply, &QNetworkReply::finished, this, [this, transfer, url] {
        if (transfer->finished)
            return;
        transfer->finished = true;
        --m_inFlight;
        QNetworkReply *reply = transfer->reply;
        reply->deleteLater();
        transfer->takeBody();

        Response response;
        response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        for (const auto &header : reply->rawHeaderPairs())
            response.headers.append({header.first, header.second});

        QString error;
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
        else if (!transfer->file->commit())
            error = QStringLiteral("cannot write %1: %2")
                        .arg(transfer->destination, transfer->file->errorString());
        // Dropping an uncommitted save file removes its temporary file; the destination stays.
        transfer->file.reset();

        if (transfer->abandoned)
            return;
        if (!error.isEmpty())
            log(QStringLiteral("Download of %1 failed: %2").arg(shownAddress(url), error));
        if (transfer->callbacksWanted() && transfer->completion)
            transfer->completion(response, error.isEmpty() ? transfer->destination : QString(), error);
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
    log(QStringLiteral("Opening %1").arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
    if (!opened)
        log(QStringLiteral("Could not open %1").arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    return opened;
}

void UrlOpener::setHandler(std::function<bool(const QUrl &)> handler) {
    QMutexLocker lock(&g_openerMutex);
    g_opener = std::move(handler);
}

} // namespace platform
