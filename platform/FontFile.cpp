#include "platform/FontFile.h"

#include <QFile>
#include <QtEndian>

namespace platform {

bool isFontData(const QByteArray &data) {
    if (data.size() < 12)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint32 tag = qFromBigEndian<quint32>(bytes);
    if (tag != 0x00010000u && tag != 0x4F54544Fu /* OTTO */ && tag != 0x74727565u /* true */)
        return false;
    const quint16 tables = qFromBigEndian<quint16>(bytes + 4);
    if (tables == 0 || 12 + qint64(tables) * 16 > data.size())
        return false;
    for (int i = 0; i < tables; ++i) {
        const uchar *record = bytes + 12 + i * 16;
        const qint64 offset = qFromBigEndian<quint32>(record + 8);
        const qint64 length = qFromBigEndian<quint32>(record + 12);
        if (offset + length > data.size())
            return false;
    }
    return true;
}

bool isFontFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isFontData(file.readAll());
}

} // namespace platform
