#include "platform/Log.h"

#include <QMutex>
#include <QStringList>

#include <algorithm>

namespace platform {

Q_LOGGING_CATEGORY(lcApp, "quran")
Q_LOGGING_CATEGORY(lcTrace, "quran.trace", QtInfoMsg)

namespace {
QMutex g_captureMutex;
bool g_capturing = false;
QStringList g_captured;
} // namespace

namespace {

// Besides the C0 and C1 controls and the line and paragraph separators, the bidirectional
// marks, embeddings, overrides and isolates: raw, they reorder what follows them on the line
// (a name could make the rest of a line read backwards).
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x061C;
}

QString escaped(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && !isControl(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text.toString();
    QString out = text.left(i).toString();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c))
            out += QChar(c);
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString capped(const QString &text, qsizetype maxLength) {
    if (text.size() <= maxLength)
        return text;
    return text.left(maxLength) + QStringLiteral("... (%1 more characters)").arg(text.size() - maxLength);
}

} // namespace

QString logValue(const QString &text, qsizetype maxLength) {
    // Cut first, so that the length said is that of the text itself.
    const qsizetype limit = std::max<qsizetype>(0, maxLength);
    if (text.size() <= limit)
        return escaped(text);
    return escaped(QStringView(text).left(limit)) +
           QStringLiteral("... (%1 more characters)").arg(text.size() - limit);
}

void log(const QString &text) {
    const QString line = capped(escaped(text), kMaxLogLine);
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
