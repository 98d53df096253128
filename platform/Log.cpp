#include "platform/Log.h"

#include <QMutex>
#include <QStringList>

namespace platform {

Q_LOGGING_CATEGORY(lcApp, "quran")
Q_LOGGING_CATEGORY(lcTrace, "quran.trace", QtInfoMsg)

namespace {
QMutex g_captureMutex;
bool g_capturing = false;
QStringList g_captured;
} // namespace

void log(const QString &line) {
    {
        QMutexLocker lock(&g_captureMutex);
        if (g_capturing)
            g_captured << line;
    }
    qCInfo(lcApp).noquote() << line;
}

void trace(const QString &line) {
    qCDebug(lcTrace).noquote() << line;
}

void startLogCapture() {
    QMutexLocker lock(&g_captureMutex);
    g_capturing = true;
    g_captured.clear();
}

QStringList takeCapturedLog() {
    QMutexLocker lock(&g_captureMutex);
    QStringList lines;
    lines.swap(g_captured);
    return lines;
}

} // namespace platform
