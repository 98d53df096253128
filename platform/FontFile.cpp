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

QString fontFamilyName(const QByteArray &data) {
    if (!isFontData(data))
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 size = data.size();
    const quint16 tables = qFromBigEndian<quint16>(bytes + 4);
    qint64 table = -1;
    qint64 tableLength = 0;
    for (int i = 0; i < tables; ++i) {
        const uchar *record = bytes + 12 + i * 16;
        if (qFromBigEndian<quint32>(record) == 0x6E616D65u /* name */) {
            table = qFromBigEndian<quint32>(record + 8);
            tableLength = qFromBigEndian<quint32>(record + 12);
            break;
        }
    }
    if (table < 0 || tableLength < 6)
        return {};
    const uchar *name = bytes + table;
    const int count = qFromBigEndian<quint16>(name + 2);
    const qint64 strings = qFromBigEndian<quint16>(name + 4);
    if (6 + qint64(count) * 12 > tableLength)
        return {};
    QString mac;
    for (int i = 0; i < count; ++i) {
        const uchar *record = name + 6 + i * 12;
        const quint16 platformId = qFromBigEndian<quint16>(record);
        const quint16 nameId = qFromBigEndian<quint16>(record + 6);
        const qint64 length = qFromBigEndian<quint16>(record + 8);
        const qint64 offset = table + strings + qFromBigEndian<quint16>(record + 10);
        if (nameId != 1 || offset + length > size || offset + length > table + tableLength)
            continue;
        const uchar *text = bytes + offset;
        if (platformId == 0 || platformId == 3) {
            QString family(qsizetype(length / 2), Qt::Uninitialized);
            for (qint64 k = 0; k < length / 2; ++k)
                family[qsizetype(k)] = QChar(qFromBigEndian<quint16>(text + 2 * k));
            return family;
        }
        if (platformId == 1 && mac.isEmpty())
            mac = QString::fromLatin1(reinterpret_cast<const char *>(text), qsizetype(length));
    }
    return mac;
}

bool isFontFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isFontData(file.readAll());
}

} // namespace platform
