#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace platform {

// How one download treats its body.
struct DownloadOptions {
    // A longer answer is cut off as soon as it passes the limit, and nothing of it is kept.
    qint64 maxBytes = -1;
    // With maxBytes: the body is held in memory and handed here before it is committed; a
    // non-empty answer (why the body is refused) keeps nothing.
    std::function<QString(const QByteArray &body)> check;
    // Whether the file is synced to disk before it is renamed into place. Without it a crash
    // of the application still never leaves a partial file; a power cut may leave an empty one.
    bool sync = true;
};

// Downloads of one GET response into a file, and requests answered in memory. The body goes into a temporary
// file beside the destination and is renamed into place only after a complete 2xx answer with no transport
// error, so an error page or a cut transfer never becomes the file. Bodies are asked for
// unencoded, so that their declared length can always be checked. Each transfer has a limit on
// inactivity (60 s, as the phone platform's default session has), a low-speed limit (under
// 300 bytes a second over 15 s) and one on its whole length (2 min), so that a trickling answer
// cannot hold it for long. The network thread reads only a little ahead of the main thread, so
// a size limit stops an answer near the limit, however slow the main thread is. Callbacks run
// on the main thread.
class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Response {
        int statusCode = 0; // 0 when no answer came
        QList<std::pair<QByteArray, QByteArray>> headers;
    };
    using Progress = std::function<void(double fraction)>;
    // fileAddress: the destination when the file was committed, else empty; error: empty on success.
    using Completion =
        std::function<void(const Response &response, const QString &fileAddress, const QString &error)>;

    using Options = DownloadOptions;

    explicit HttpClient(QObject *parent = nullptr);

    // Starts one transfer; context (if given) drops the callbacks when it is destroyed first.
    void download(const QUrl &url, const QString &destination, Progress progress, Completion completion,
                  QObject *context = nullptr, Options options = {});

    // One request whose answer is held in memory (service calls, images). Headers go out in the
    // order given, with nothing added by the caller's side but what HTTP itself needs.
    struct Request {
        QByteArray method = "GET";
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        int timeoutMs = -1;                // inactivity limit; -1: transferTimeout()
        int deadlineMs = -1;               // limit on the whole transfer; -1: transferDeadline()
        qint64 maxBytes = 8 * 1024 * 1024; // a longer answer is refused, nothing of it kept
    };
    // Called once when the answer's status and headers have arrived (not for a failed connection).
    using ResponseStarted = std::function<void(const Response &response)>;
    // body: the whole body of a complete 2xx answer; empty otherwise. error: empty on success;
    // for an answer outside 2xx "HTTP <status>" (response.statusCode tells it).
    using DataCompletion =
        std::function<void(const Response &response, const QByteArray &body, const QString &error)>;

    // Starts one request. When context (if given) is destroyed first, the request is aborted and
    // nobody is called: owners cancel a request by deleting its context.
    void fetch(const Request &request, DataCompletion completion, QObject *context = nullptr,
               ResponseStarted started = {});

    int transfersInFlight() const { return m_inFlight; }

    // The time limit of every new transfer (tests shorten it).
    static void setTransferTimeout(int ms);
    static int transferTimeout();
    // The limit on a whole transfer, from its start to its last byte (tests shorten it).
    static void setTransferDeadline(int ms);
    static int transferDeadline();
    // A transfer that receives fewer than bytesPerSecond * windowMs / 1000 bytes in a window of
    // windowMs (windows follow each other from its start) is abandoned, so that no stall lasts
    // past two windows (tests shorten them; 0 turns the limit off).
    static void setLowSpeedLimit(int bytesPerSecond, int windowMs);
    static int lowSpeedBytesPerSecond();
    static int lowSpeedWindow();

private:
    QNetworkAccessManager *m_manager;
    int m_inFlight = 0;
};

// Whether the network can be reached now: an internet connection, and the local Wi-Fi.
// Tests force an answer; otherwise Qt's network information decides (unknown counts as reachable).
class Reachability {
public:
    static bool internetReachable();
    static bool wifiReachable();
    static void force(bool reachable); // tests
    static void unforce();
};

// Opening an address with the desktop's handler. Tests install a handler that records instead.
class UrlOpener {
public:
    static bool open(const QUrl &url);
    static void setHandler(std::function<bool(const QUrl &)> handler); // empty restores the desktop's
};

} // namespace platform
