/*
 * Checks font bytes by hand against the sfnt layout, reading each field big-endian: a signature, a
 * directory of 16-byte table records from offset 12, and the name table's 12-byte records.
 * pageFontProblem runs its checks in order and returns the first failure, building a HarfBuzz face
 * over the bytes, without copying them, only after the name checks pass.
 */
#include "platform/FontFile.h"

#include <QFile>
#include <QtEndian>

#include <hb-ot.h>

namespace platform {

bool isFontData(const QByteArray &data) {
    if (data.size() < 12)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint32 tag = qFromBigEndian<quint32>(bytes);
    if (tag != 0x00010000u && tag != 0x4F54544Fu /* OTTO */ && tag != 0x74727565u /* true */)
        return false;
    const quint16 tables = qFromBigEndian<quint16>(bytes + 4);
    // The count is widened to 64 bits before the product; 3 tables need a directory of 12 + 48 =
    // 60 bytes.
    if (tables == 0 || 12 + qint64(tables) * 16 > data.size())
        return false;
    for (int i = 0; i < tables; ++i) {
        const uchar *record = bytes + 12 + i * 16;
        const qint64 offset = qFromBigEndian<quint32>(record + 8);
        const qint64 length = qFromBigEndian<quint32>(record + 12);
        // Offset and length are each 32-bit and summed in 64 bits; one table ending past the data
        // fails the whole check.
        if (offset + length > data.size())
            return false;
    }
    return true;
}

QString fontName(const QByteArray &data, int nameId) {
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
    // A missing name table, or one too short for its six-byte header, gives an empty name.
    if (table < 0 || tableLength < 6)
        return {};
    const uchar *name = bytes + table;
    const int count = qFromBigEndian<quint16>(name + 2);
    const qint64 strings = qFromBigEndian<quint16>(name + 4);
    // Every record must lie inside the table: 3 records need 6 + 36 = 42 bytes.
    if (6 + qint64(count) * 12 > tableLength)
        return {};
    QString mac;
    for (int i = 0; i < count; ++i) {
        const uchar *record = name + 6 + i * 12;
        const quint16 platformId = qFromBigEndian<quint16>(record);
        const quint16 id = qFromBigEndian<quint16>(record + 6);
        const qint64 length = qFromBigEndian<quint16>(record + 8);
        const qint64 offset = table + strings + qFromBigEndian<quint16>(record + 10);
        // Records of another ID, or whose string would run past the data or the table, are skipped
        // rather than failing.
        if (id != nameId || offset + length > size || offset + length > table + tableLength)
            continue;
        const uchar *text = bytes + offset;
        // The first fitting record of platform 0 or 3 wins at once, read as big-endian two-byte
        // units with an odd last byte dropped; a platform 1 string is only kept as a fallback, the
        // first non-empty one, read as Latin-1.
        if (platformId == 0 || platformId == 3) {
            QString value(qsizetype(length / 2), Qt::Uninitialized);
            for (qint64 k = 0; k < length / 2; ++k)
                value[qsizetype(k)] = QChar(qFromBigEndian<quint16>(text + 2 * k));
            return value;
        }
        if (platformId == 1 && mac.isEmpty())
            mac = QString::fromLatin1(reinterpret_cast<const char *>(text), qsizetype(length));
    }
    return mac;
}

QString fontFamilyName(const QByteArray &data) {
    return fontName(data, 1);
}

QString pageFontVersionString() {
    return QStringLiteral("AQF page-font set %1").arg(kPageFontSetVersion);
}

QString pageFontProblem(const QByteArray &data, const QString &family) {
    if (!isFontData(data))
        return QStringLiteral("not a font");
    // The family must match exactly, case included; the name reported is cut to 64 characters.
    if (const QString named = fontFamilyName(data); named != family)
        return QStringLiteral("the font \"%1\", not \"%2\"").arg(named.left(64), family);
    if (const QString version = fontName(data, 5); version != pageFontVersionString())
        return QStringLiteral("a font of another set (\"%1\"), not \"%2\"")
            .arg(version.left(64), pageFontVersionString());

    // HarfBuzz reads a table it cannot make sense of as empty: the text is then drawn with
    // letters unjoined or marks out of place, and nothing else says so.
    hb_blob_t *blob =
        hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t *face = hb_face_create(blob, 0);
    // The face holds its own reference to the blob, so the blob is released here and the face
    // after the checks.
    hb_blob_destroy(blob);
    QString problem;
    // Zero lookups is how an unreadable table shows; only the first failing table is reported.
    if (hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GSUB) == 0)
        problem = QStringLiteral("a font whose substitution table (GSUB) HarfBuzz does not take");
    else if (hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GPOS) == 0)
        problem = QStringLiteral("a font whose positioning table (GPOS) HarfBuzz does not take");
    else if (!hb_ot_layout_has_glyph_classes(face))
        problem = QStringLiteral("a font whose glyph classes (GDEF) HarfBuzz does not take");
    hb_face_destroy(face);
    return problem;
}

bool isFontFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isFontData(file.readAll());
}

} // namespace platform
