/*
 * Builds spoilt copies of a font's bytes: withNoisyTables overwrites chosen tables found through
 * the font's table directory, and ofPageFontSet rewrites the UTF-16BE version string the platform
 * expects.
 */
#include "tests/support/PageFontBytes.h"

#include "platform/FontFile.h"

#include <QRandomGenerator>
#include <QtEndian>

namespace testsupport {

QByteArray withNoisyTables(const QByteArray &font, const QList<QByteArray> &tags) {
    QByteArray out = font;
    // Data that isFontData rejects comes back unchanged.
    if (!platform::isFontData(font))
        return out;
    const auto *bytes = reinterpret_cast<const uchar *>(font.constData());
    // Table count is the big-endian 16-bit field at byte 4; 16-byte records follow from byte 12,
    // tag first, offset at +8, length at +12.
    const int tables = qFromBigEndian<quint16>(bytes + 4);
    // A fixed seed gives the same noise at every run.
    QRandomGenerator noise(20241);
    for (int i = 0; i < tables; ++i) {
        const uchar *record = bytes + 12 + i * 16;
        if (!tags.contains(QByteArray(reinterpret_cast<const char *>(record), 4)))
            continue;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        const quint32 length = qFromBigEndian<quint32>(record + 12);
        for (quint32 k = 0; k < length; ++k)
            out[qsizetype(offset + k)] = char(noise.bounded(256));
    }
    return out;
}

QByteArray ofPageFontSet(const QByteArray &font, int set) {
    // Name strings are UTF-16BE on the Windows and Unicode platforms.
    const auto utf16 = [](const QString &text) {
        QByteArray wide;
        for (const QChar c : text) {
            wide.append(char(c.unicode() >> 8));
            wide.append(char(c.unicode() & 0xFF));
        }
        return wide;
    };
    const QString current = platform::pageFontVersionString();
    const QByteArray from = utf16(current);
    if (!font.contains(from))
        return {};
    QByteArray out = font;
    // Only the last character changes, to set % 10: set 12 writes 2. Every occurrence is replaced.
    return out.replace(from, utf16(current.left(current.size() - 1) + QString::number(set % 10)));
}

} // namespace testsupport
