#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace platform {

// Downloads of one GET response into a file. The body goes into a temporary file beside the
// destination and is renamed into place only after a complete 2xx answer with no transport
// error, so an error page or a cut transfer never becomes the file. Each transfer has a time
// limit (60 s, as the phone platform's default session has). Callbacks run on the main thread.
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

    explicit HttpClient(QObject *parent = nullptr);

    // Starts one transfer; context (if given) drops the callbacks when it is destroyed first.
    void download(const QUrl &url, const QString &destination, Progress progress, Completion completion,
                  QObject *context = nullptr);

    int transfersInFlight() const { return m_inFlight; }

    // The time limit of every new transfer (tests shorten it).
    static void setTransferTimeout(int ms);
    static int transferTimeout();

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
