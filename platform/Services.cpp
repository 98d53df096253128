#include "platform/Services.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// ---- audio session ----------------------------------------------------------------------------

bool AudioSession::setCategoryPlayback(QString *error) {
    if (error)
        error->clear();
    return true;
}

// ---- push -------------------------------------------------------------------------------------

PushClient *PushClient::shared() {
    static PushClient *client = new PushClient();
    return client;
}

PushClient::PushClient(QObject *parent) : QObject(parent) {}

void PushClient::setApplicationId_clientKey(const QString &applicationId, const QString &clientKey) {
    // The client key is a secret of the push backend: it is only checked for presence, never
    // kept nor written anywhere.
    if (applicationId.isEmpty() || clientKey.isEmpty()) {
        m_configured = false;
        m_applicationId.clear();
        if (!m_offLogged)
            log(QStringLiteral("Push notifications are off: no push identifiers configured"));
        m_offLogged = true;
        return;
    }
    m_configured = true;
    m_applicationId = applicationId;
    m_offLogged = false;
    log(QStringLiteral(
        "Push notifications are configured; no push service is reachable from here, so nothing "
        "will be delivered"));
}

bool PushClient::isEnabled() const {
    return m_configured;
}

void PushClient::setDeviceToken(const QByteArray &token) {
    m_token = token;
    // Enough of the token to tell two apart in the log, never the whole of it.
    const QString tail = token.size() >= 8
                             ? QStringLiteral(", ending …%1").arg(QString::fromLatin1(token.right(2).toHex()))
                             : QString();
    log(QStringLiteral("Push: device token received (%1 bytes%2)").arg(token.size()).arg(tail));
}

void PushClient::setChannels(const QStringList &channels) {
    m_channels = channels;
}

void PushClient::saveInBackground() {
    if (!m_configured)
        return;
    log(QStringLiteral("Push: the installation (channels: %1) would be saved now; no push service is "
                       "reachable from here")
            .arg(m_channels.isEmpty() ? QStringLiteral("none") : m_channels.join(QStringLiteral(", "))));
}

void PushClient::handlePush(const QVariantMap &payload) {
    const QVariant alert = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("alert"));
    // The alert is either its text or a dictionary holding it as "body".
    const QString text = alert.typeId() == QMetaType::QVariantMap
                             ? alert.toMap().value(QStringLiteral("body")).toString()
                             : alert.toString();
    if (text.isEmpty())
        log(QStringLiteral("Push received without an alert"));
    else
        log(QStringLiteral("Push received: %1").arg(logValue(text)));
}

// ---- crash reports ----------------------------------------------------------------------------

namespace {

// Everything the signal handler touches is made before any signal can come: it may only use
// functions that are safe there (open, write, close, backtrace_symbols_fd, raise).
char g_reportsDirectory[4096];
std::atomic<bool> g_crashReporterStarted{false};
char g_alternateStack[64 * 1024];
const int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

size_t appendText(char *buffer, size_t at, size_t size, const char *text) {
    while (*text && at + 1 < size)
        buffer[at++] = *text++;
    buffer[at] = '\0';
    return at;
}

size_t appendNumber(char *buffer, size_t at, size_t size, long long number) {
    char digits[24];
    int n = 0;
    const bool negative = number < 0;
    unsigned long long value = negative ? 0ULL - (unsigned long long)number : (unsigned long long)number;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value && n < 23);
    if (negative)
        at = appendText(buffer, at, size, "-");
    while (n > 0 && at + 1 < size)
        buffer[at++] = digits[--n];
    buffer[at] = '\0';
    return at;
}

const char *signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "?";
    }
}

void writeAll(int fd, const char *text, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void onFatalSignal(int signal) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char path[sizeof g_reportsDirectory + 64];
    size_t at = appendText(path, 0, sizeof path, g_reportsDirectory);
    at = appendText(path, at, sizeof path, "/crash-");
    at = appendNumber(path, at, sizeof path, now.tv_sec);
    appendText(path, at, sizeof path, ".txt");

    // Appending: two threads crashing in the same second share one report.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char head[160];
        size_t n = appendText(head, 0, sizeof head, "Quran crashed on signal ");
        n = appendNumber(head, n, sizeof head, signal);
        n = appendText(head, n, sizeof head, " (");
        n = appendText(head, n, sizeof head, signalName(signal));
        n = appendText(head, n, sizeof head, ") at ");
        n = appendNumber(head, n, sizeof head, now.tv_sec);
        n = appendText(head, n, sizeof head, " (unix time)\nBacktrace:\n");
        writeAll(fd, head, n);
        void *frames[128];
        const int count = ::backtrace(frames, 128);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The process ends as it would have without the reporter (and dumps core if it would have).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

QString CrashReporter::reportsDirectory() {
    return Paths::documentsDirectory() + QStringLiteral("/CrashReports");
}

void CrashReporter::start() {
    if (g_crashReporterStarted.exchange(true))
        return;
    const QString directory = reportsDirectory();
    QDir().mkpath(directory);
    const QByteArray native = QFile::encodeName(directory);
    if (size_t(native.size()) >= sizeof g_reportsDirectory) {
        log(QStringLiteral("Crash reports are off: the folder %1 has too long a name").arg(directory));
        return;
    }
    std::memcpy(g_reportsDirectory, native.constData(), size_t(native.size()) + 1);

    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void *frames[4];
    ::backtrace(frames, 4);

    // A stack of its own lets the handler run when the crash is a stack overflow.
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    log(QStringLiteral("Crash reports go to %1").arg(directory));
}

// ---- advertising ------------------------------------------------------------------------------

AdInterstitial::AdInterstitial(const QString &network, const QString &unitIdentifier, QObject *parent)
    : QObject(parent), m_network(network), m_unit(unitIdentifier) {}

void AdInterstitial::load() {
    const QString error = m_unit.isEmpty() ? QStringLiteral("no advertising unit identifier configured")
                                           : QStringLiteral("no advertising network is reachable");
    // The answer comes later, as a network's would: screens must not be called back from
    // inside their own load().
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            m_ready = false;
            log(QStringLiteral("Advertising (%1): interstitial not loaded: %2").arg(m_network, error));
            emit didFailToLoad(error);
        },
        Qt::QueuedConnection);
}

void AdInterstitial::presentFromRootViewController(ViewController *root) {
    Q_UNUSED(root);
    // Only a loaded interstitial could be shown, and none ever loads here.
    if (!m_ready)
        return;
}

} // namespace platform
