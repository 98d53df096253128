#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const qint64 kReferenceMSecs = 978307200000LL;
const double kMaxDateSeconds = 1e13;

const qint64 kMapThreshold = 256 * 1024;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

using Cost = PropertyList::Cost;

void setError(QString *error, const QString &text) {
    if (error)
        *error = text;
}

// A date as the file holds it: seconds from the reference date, not a number for an invalid one.
double dateSeconds(const QDateTime &date) {
    if (!date.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    qint64 msecs = 0;
    if (__builtin_sub_overflow(date.toMSecsSinceEpoch(), kReferenceMSecs, &msecs))
        return date.toMSecsSinceEpoch() < 0 ? -HUGE_VAL : HUGE_VAL;
    return double(msecs) / 1000.0;
}

// And back, to the millisecond. Every double is a date the format allows: one that is not a
// number reads as an invalid date (and is written back as it was), one past some 300,000 years
// from now or before is held at that distance (other writers may make them; ours refuses them).
QDateTime dateFromSeconds(double seconds) {
    if (std::isnan(seconds))
        return QDateTime();
    const double kept = std::clamp(seconds, -kMaxDateSeconds, kMaxDateSeconds);
    // A UTC date keeps its time inline; a time-zone object would cost an allocation for each of
    // what may be a great many dates.
    return QDateTime::fromMSecsSinceEpoch(kReferenceMSecs + std::llround(kept * 1000), Qt::UTC);
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the first surrogate without its partner is, or -1.
qsizetype loneSurrogate(const char16_t *units, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < size && isLowSurrogate(units[i + 1]))
            ++i;
        else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i]))
            return i;
    }
    return -1;
}

void replaceLoneSurrogates(char16_t *units, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < size && isLowSurrogate(units[i + 1]))
            ++i;
        else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i]))
            units[i] = 0xFFFD;
    }
}

// Whether the data can be a property list at all: binary, or XML, which begins (after a
// byte-order mark and a few blanks) with its declaration, its document type or the plist element.
// As many bytes as that takes.
const qint64 kHeadBytes = 2048;

bool looksLikePropertyList(QByteArrayView data) {
    if (data.startsWith("bplist00"))
        return true;
    QByteArrayView rest = data;
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    qsizetype blanks = 0;
    while (blanks < rest.size() && blanks < 1024 &&
           (rest[blanks] == ' ' || rest[blanks] == '\t' || rest[blanks] == '\r' || rest[blanks] == '\n'))
        ++blanks;
    rest = rest.sliced(blanks);
    return rest.startsWith("<?xml") || rest.startsWith("<plist") || rest.startsWith("<!DOCTYPE");
}

QString notAPropertyList() {
    return QStringLiteral("the data is not a property list (it begins neither with \"bplist00\" nor as XML)");
}

// ---- reading text property lists --------------------------------------------------------------

// Converts libplist's node tree. Dictionaries of one file usually repeat a handful of keys
// thousands of times; keeping the converted keys lets every dictionary share them.
class Reader {
public:
    QString error;

    QVariant convert(plist_t node) {
        switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char *text = plist_get_string_ptr(node, &length);
            return QString::fromUtf8(text, qsizetype(length));
        }
        case PLIST_DICT:
            return convertDictionary(node);
        case PLIST_ARRAY:
            return convertArray(node);
        case PLIST_UINT:
            return convertInteger(node);
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return value;
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return bool(value);
        }
        case PLIST_DATE:
            return convertDate(node);
        case PLIST_DATA: {
            uint64_t length = 0;
            const char *bytes = plist_get_data_ptr(node, &length);
            return QByteArray(bytes, qsizetype(length));
        }
        case PLIST_UID: {
            // Keyed-archive references; kept as their number.
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            if (value > uint64_t(std::numeric_limits<qint64>::max()))
                return fail(QStringLiteral("a reference number is too large"));
            return qint64(value);
        }
        case PLIST_KEY:
        case PLIST_NONE:
            break;
        }
        return fail(QStringLiteral("the file holds a value of an unknown kind"));
    }

private:
    struct CachedKey {
        QByteArray utf8;
        QString text;
    };
    std::vector<CachedKey> m_keys;

    QVariant fail(const QString &text) {
        if (error.isEmpty())
            error = text;
        return {};
    }

    QVariant convertInteger(plist_t node) {
        uint64_t raw = 0;
        plist_get_uint_val(node, &raw);
        if (raw > uint64_t(std::numeric_limits<qint64>::max())) {
            // Negative numbers come back as their two's complement; an unsigned number past
            // the signed range is stored wider (16 bytes) and compares unequal to an 8-byte one.
            PlistPtr narrow(plist_new_uint(raw));
            if (!plist_compare_node_value(node, narrow.get()))
                return quint64(raw);
        }
        return qint64(raw);
    }

    QVariant convertDate(plist_t node) {
        // Text files hold whole seconds; libplist gives the seconds truncated toward zero and
        // the magnitude of any fraction.
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 fraction = std::llround(usec / 1000.0);
        const qint64 msecs = qint64(sec) * 1000 + (sec < 0 ? -fraction : fraction);
        return QDateTime::fromMSecsSinceEpoch(kReferenceMSecs + msecs, QTimeZone::utc());
    }

    QVariant convertArray(plist_t node) {
        const uint32_t size = plist_array_get_size(node);
        QVariantList list;
        list.reserve(size);
        for (uint32_t i = 0; i < size; ++i) {
            list.append(convert(plist_array_get_item(node, i)));
            if (!error.isEmpty())
                return {};
        }
        return list;
    }

    QVariant convertDictionary(plist_t node) {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            plist_t value = nullptr;
            plist_dict_next_item(node, it, nullptr, &value);
            if (!value)
                break;
            QVariant converted = convert(value);
            if (!error.isEmpty())
                break;
            map.insert(key(plist_dict_item_get_key(value)), std::move(converted));
        }
        std::free(it);
        if (!error.isEmpty())
            return {};
        return map;
    }

    QString key(plist_t keyNode) {
        for (const CachedKey &cached : m_keys) {
            if (plist_key_val_compare(keyNode, cached.utf8.constData()) == 0)
                return cached.text;
        }
        char *raw = nullptr;
        plist_get_key_val(keyNode, &raw);
        QByteArray utf8(raw ? raw : "");
        std::free(raw);
        QString text = QString::fromUtf8(utf8);
        if (m_keys.size() < 32)
            m_keys.push_back({utf8, text});
        return text;
    }
};

// ---- reading binary property lists ------------------------------------------------------------

// Binary files are decoded here straight into QVariant: building libplist's node tree first
// (a node and a UTF-8 copy for every string, then freeing it all) costs several times the
// conversion itself, and the page table is read at every launch. Text files still go through
// libplist. Every offset, length and reference is checked against the data, so a damaged file
// is an error, never a read outside the buffer.
class BinaryReader {
public:
    BinaryReader(const char *data, qsizetype size)
        : m_data(reinterpret_cast<const uchar *>(data)), m_size(quint64(size)) {}

    QString error;

    QVariant read() {
        // The 32-byte trailer: 6 unused, sort version, offset size, reference size, then the
        // number of objects, the top object and where the offset table starts (8 bytes each).
        if (m_size < 8 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            return fail(QStringLiteral("the binary property list is cut short"));
        const uchar *trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_count = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        m_table = bigEndian(trailer + 24, 8);
        const quint64 end = m_size - 32;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0 ||
            top >= m_count || m_table < 8 || m_table > end || m_count > m_table - 8 ||
            (end - m_table) / m_offsetSize < m_count)
            return fail(QStringLiteral("the binary property list is damaged or cut short"));
        m_objectsEnd = m_table;
        m_strings.resize(size_t(m_count));
        // Shared arrays could otherwise be expanded without bound.
        m_budget = m_size * 4 + 1024;
        m_bytesLeft = PropertyList::kMaxDecodedBytes;
        return object(top, 0);
    }

private:
    const uchar *m_data;
    quint64 m_size;
    quint64 m_offsetSize = 0;
    quint64 m_refSize = 0;
    quint64 m_count = 0;
    quint64 m_table = 0;
    quint64 m_objectsEnd = 0;
    quint64 m_budget = 0;
    qint64 m_bytesLeft = 0; // what the decoded values may still take
    // Writers store each distinct string once; converting it once lets every use share it.
    std::vector<QString> m_strings;

    static quint64 bigEndian(const uchar *p, quint64 size) {
        quint64 value = 0;
        for (quint64 i = 0; i < size; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    QVariant fail(const QString &text) {
        if (error.isEmpty())
            error = text;
        return {};
    }

    QVariant damaged() { return fail(QStringLiteral("the binary property list is damaged")); }

    // Counts what the decoded values take (see PropertyList::Cost); false once the whole would
    // pass the limit.
    bool charge(qint64 cost) {
        m_bytesLeft -= cost;
        if (m_bytesLeft >= 0)
            return true;
        fail(QStringLiteral("the property list expands to more than %1 MB")
                 .arg(PropertyList::kMaxDecodedBytes / (1024 * 1024)));
        return false;
    }

    // The count that follows a marker: in its low nibble, or in an integer object after it.
    bool length(quint64 &pos, uchar marker, quint64 &count) {
        count = marker & 0x0F;
        if (count != 0x0F)
            return true;
        if (pos >= m_objectsEnd)
            return false;
        const uchar intMarker = m_data[pos];
        const quint64 size = quint64(1) << (intMarker & 0x0F);
        if ((intMarker & 0xF0) != 0x10 || size > 8 || m_objectsEnd - pos - 1 < size)
            return false;
        count = bigEndian(m_data + pos + 1, size);
        pos += 1 + size;
        return true;
    }

    // True when count items of itemSize bytes fit between pos and the offset table.
    bool fits(quint64 pos, quint64 count, quint64 itemSize) const {
        return pos <= m_objectsEnd && count <= (m_objectsEnd - pos) / itemSize;
    }

    QVariant object(quint64 ref, int depth) {
        if (depth > PropertyList::kMaxDepth)
            return fail(QStringLiteral("the property list is nested deeper than %1 levels")
                            .arg(PropertyList::kMaxDepth));
        if (ref >= m_count || m_budget-- == 0)
            return damaged();
        if (!charge(Cost::kValue))
            return {};
        quint64 pos = bigEndian(m_data + m_table + ref * m_offsetSize, m_offsetSize);
        if (pos < 8 || pos >= m_objectsEnd)
            return damaged();
        const uchar marker = m_data[pos++];
        quint64 count = 0;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09)
                return marker == 0x09;
            break;
        case 0x1:
            return integer(pos, marker);
        case 0x2: {
            const quint64 size = quint64(1) << (marker & 0x0F);
            if ((size != 4 && size != 8) || !fits(pos, 1, size))
                return damaged();
            return real(m_data + pos, size);
        }
        case 0x3: {
            if (marker != 0x33 || !fits(pos, 1, 8))
                return damaged();
            return dateFromSeconds(real(m_data + pos, 8));
        }
        case 0x4:
            if (!length(pos, marker, count) || !fits(pos, count, 1))
                return damaged();
            if (!charge(Cost::data(count)))
                return {};
            return QByteArray(reinterpret_cast<const char *>(m_data + pos), qsizetype(count));
        case 0x5:
        case 0x6: {
            QString text;
            if (!string(ref, pos, marker, text))
                return damaged();
            return text;
        }
        case 0x8: {
            const quint64 size = (marker & 0x0F) + 1;
            if (size > 8 || !fits(pos, 1, size))
                return damaged();
            const quint64 value = bigEndian(m_data + pos, size);
            if (value > quint64(std::numeric_limits<qint64>::max()))
                return fail(QStringLiteral("a reference number is too large"));
            return qint64(value);
        }
        case 0xA: {
            if (!length(pos, marker, count) || !fits(pos, count, m_refSize) || !charge(Cost::list(count)))
                return error.isEmpty() ? damaged() : QVariant();
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                list.append(object(bigEndian(m_data + pos + i * m_refSize, m_refSize), depth + 1));
                if (!error.isEmpty())
                    return {};
            }
            return list;
        }
        case 0xD: {
            if (!length(pos, marker, count) || !fits(pos, count, 2 * m_refSize) ||
                !charge(Cost::dictionary(count)))
                return error.isEmpty() ? damaged() : QVariant();
            QVariantMap map;
            const quint64 values = pos + count * m_refSize;
            for (quint64 i = 0; i < count; ++i) {
                QString key;
                if (!keyString(bigEndian(m_data + pos + i * m_refSize, m_refSize), key))
                    return damaged();
                QVariant value = object(bigEndian(m_data + values + i * m_refSize, m_refSize), depth + 1);
                if (!error.isEmpty())
                    return {};
                map.insert(key, std::move(value));
            }
            return map;
        }
        default:
            break;
        }
        return fail(QStringLiteral("the binary property list holds a value of an unknown kind (0x%1)")
                        .arg(marker, 2, 16, QLatin1Char('0')));
    }

    QVariant integer(quint64 pos, uchar marker) {
        const quint64 size = quint64(1) << (marker & 0x0F);
        if (size > 16 || !fits(pos, 1, size))
            return damaged();
        if (size == 16) {
            // Wide integers carry the unsigned values past the signed 64-bit range (upper half
            // zero). Wider values still, which no writer makes, are held at the nearest end.
            const quint64 high = bigEndian(m_data + pos, 8);
            const quint64 low = bigEndian(m_data + pos + 8, 8);
            if (high == 0)
                return low > quint64(std::numeric_limits<qint64>::max()) ? QVariant(low)
                                                                         : QVariant(qint64(low));
            if (high == ~quint64(0) && qint64(low) < 0)
                return qint64(low);
            return qint64(high) < 0 ? QVariant(std::numeric_limits<qint64>::min())
                                    : QVariant(std::numeric_limits<quint64>::max());
        }
        const quint64 value = bigEndian(m_data + pos, size);
        // Only 8-byte integers are signed; the smaller sizes are unsigned.
        return qint64(value);
    }

    static double real(const uchar *p, quint64 size) {
        if (size == 4) {
            const quint32 bits = quint32(bigEndian(p, 4));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        const quint64 bits = bigEndian(p, 8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    bool keyString(quint64 ref, QString &text) {
        if (ref >= m_count)
            return false;
        quint64 pos = bigEndian(m_data + m_table + ref * m_offsetSize, m_offsetSize);
        if (pos < 8 || pos >= m_objectsEnd)
            return false;
        const uchar marker = m_data[pos++];
        if ((marker >> 4) != 0x5 && (marker >> 4) != 0x6)
            return false;
        return string(ref, pos, marker, text);
    }

    bool string(quint64 ref, quint64 pos, uchar marker, QString &text) {
        QString &cached = m_strings[size_t(ref)];
        if (!cached.isNull()) {
            text = cached;
            return true;
        }
        quint64 count = 0;
        if (!length(pos, marker, count) || !charge(Cost::text(count)))
            return false;
        const uchar *p = m_data + pos;
        if ((marker >> 4) == 0x5) {
            if (!fits(pos, count, 1))
                return false;
            text = QString::fromLatin1(reinterpret_cast<const char *>(p), qsizetype(count));
        } else {
            if (!fits(pos, count, 2))
                return false;
            text = QString(qsizetype(count), Qt::Uninitialized);
            char16_t *out = reinterpret_cast<char16_t *>(text.data());
            for (quint64 i = 0; i < count; ++i)
                out[i] = char16_t((p[2 * i] << 8) | p[2 * i + 1]);
            // A surrogate without its partner (another writer's) is no character: it is read
            // as the replacement character, as in a text file, so that what is read can be
            // written again.
            replaceLoneSurrogates(out, text.size());
        }
        // An empty string is not null, so it is cached too.
        cached = text.isNull() ? QString(QLatin1String("")) : text;
        text = cached;
        return true;
    }
};

// ---- writing ----------------------------------------------------------------------------------

// Text files, through libplist: XML holds no NUL, and libplist keeps dates as 32-bit seconds.
class Writer {
public:
    QString error;

    plist_t convert(const QVariant &value) {
        if (tooDeep())
            return nullptr;
        switch (value.typeId()) {
        case QMetaType::QString:
            return text(value.toString());
        case QMetaType::Bool:
            return plist_new_bool(value.toBool());
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            return plist_new_uint(uint64_t(value.toLongLong()));
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar: {
            const qulonglong number = value.toULongLong();
            if (number > qulonglong(std::numeric_limits<qint64>::max()))
                return fail(QStringLiteral("the integer %1 is too large for a property list").arg(number));
            return plist_new_uint(number);
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return plist_new_real(value.toDouble());
        case QMetaType::QDateTime:
            return convertDate(value.toDateTime());
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
            return convertArray(value.toList());
        case QMetaType::QVariantMap:
            return convertDictionary(value.toMap());
        case QMetaType::UnknownType:
            return fail(QStringLiteral("an empty value cannot be stored in a property list"));
        default:
            break;
        }
        return fail(QStringLiteral("a value of type %1 cannot be stored in a property list")
                        .arg(QString::fromLatin1(value.typeName())));
    }

private:
    plist_t fail(const QString &text) {
        if (error.isEmpty())
            error = text;
        return nullptr;
    }

    // libplist keeps text as C strings: a NUL would silently cut it short.
    bool storable(const QString &text) {
        if (text.contains(QChar(0))) {
            fail(QStringLiteral("a text holding a NUL character cannot be stored in a property list"));
            return false;
        }
        if (QString why = PropertyList::textProblem(text); !why.isEmpty()) {
            fail(why);
            return false;
        }
        return true;
    }

    plist_t text(const QString &text) {
        return storable(text) ? plist_new_string(text.toUtf8().constData()) : nullptr;
    }

    plist_t convertDate(const QDateTime &date) {
        if (!date.isValid())
            return fail(QStringLiteral("an invalid date cannot be stored in a property list"));
        const qint64 msecs = date.toMSecsSinceEpoch() - kReferenceMSecs;
        const qint64 sec = msecs / 1000; // toward zero; the remainder keeps the sign
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return fail(QStringLiteral("the date %1 is outside the range of a property list")
                            .arg(date.toString(Qt::ISODate)));
        return plist_new_date(int32_t(sec), int32_t((msecs % 1000) * 1000));
    }

    // Nothing goes into a file that reading it back would refuse (and libplist's own writer
    // recurses once per level).
    bool tooDeep() {
        if (m_depth <= PropertyList::kMaxDepth)
            return false;
        fail(QStringLiteral("a value nested deeper than %1 levels cannot be stored in a property list")
                 .arg(PropertyList::kMaxDepth));
        return true;
    }

    struct Level {
        int &depth;
        explicit Level(int &d) : depth(d) { ++depth; }
        ~Level() { --depth; }
    };
    int m_depth = 0;

    plist_t convertArray(const QVariantList &list) {
        Level level(m_depth); // the depth of the items
        PlistPtr array(plist_new_array());
        for (const QVariant &item : list) {
            plist_t node = convert(item);
            if (!node)
                return nullptr;
            plist_array_append_item(array.get(), node);
        }
        return array.release();
    }

    plist_t convertDictionary(const QVariantMap &map) {
        Level level(m_depth); // the depth of the values
        PlistPtr dict(plist_new_dict());
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!storable(it.key()))
                return nullptr;
            plist_t node = convert(it.value());
            if (!node)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), node);
        }
        return dict.release();
    }
};

// Binary files are written here, not through libplist: its nodes keep text as C strings (a NUL
// would cut a text short), its dates as 32-bit seconds (1901-2038 around 2001 only) and its
// integers without the unsigned values past the signed range, while the reader above takes all
// of these. So whatever a binary file held when it was read can be written back, and a large
// file is encoded in one pass without a node per value.
class BinaryWriter {
public:
    QString error;

    QByteArray write(const QVariant &root) {
        const quint64 top = add(root, 0);
        if (!error.isEmpty())
            return {};
        const quint64 count = m_objects.size();
        const quint64 refSize = bytesFor(count - 1);
        QByteArray out;
        out.reserve(qsizetype(m_payload + count * (9 + 2 * refSize) + 64));
        out.append("bplist00", 8);
        std::vector<quint64> offsets(count);
        for (quint64 i = 0; i < count; ++i) {
            offsets[i] = quint64(out.size());
            object(out, m_objects[i], refSize);
        }
        const quint64 table = quint64(out.size());
        const quint64 offsetSize = bytesFor(table);
        for (quint64 offset : offsets)
            appendBigEndian(out, offset, offsetSize);
        out.append(5, '\0'); // unused
        out.append(char(0)); // sort version
        out.append(char(offsetSize));
        out.append(char(refSize));
        appendBigEndian(out, count, 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, table, 8);
        return out;
    }

private:
    enum class Kind { Bool, Signed, Unsigned, Real, Date, Data, Text, Array, Dict };
    struct Object {
        Kind kind;
        QVariant value;
        quint64 firstRef = 0; // arrays: count refs; dictionaries: count key refs, then count value refs
        quint64 count = 0;
    };
    std::vector<Object> m_objects;
    std::vector<quint64> m_refs;
    QHash<QString, quint64> m_texts; // each distinct text once, as readers cache them
    quint64 m_payload = 0;
    // What reading the file back will count against its limit, counted as the reader counts:
    // each distinct text once, as it is written once.
    qint64 m_decodedLeft = PropertyList::kMaxDecodedBytes;

    quint64 fail(const QString &text) {
        if (error.isEmpty())
            error = text;
        return 0;
    }

    bool charge(qint64 cost) {
        m_decodedLeft -= cost;
        if (m_decodedLeft >= 0)
            return true;
        fail(QStringLiteral("the values take more than %1 MB, more than a property list may be read with")
                 .arg(PropertyList::kMaxDecodedBytes / (1024 * 1024)));
        return false;
    }

    quint64 push(Kind kind, QVariant value = {}) {
        m_objects.push_back({kind, std::move(value)});
        return m_objects.size() - 1;
    }

    // A text, as a key or as a value (which add() has counted as such).
    quint64 text(const QString &value) {
        if (auto it = m_texts.constFind(value); it != m_texts.constEnd())
            return *it;
        if (QString why = PropertyList::textProblem(value); !why.isEmpty())
            return fail(why);
        if (!charge(Cost::text(quint64(value.size()))))
            return 0;
        m_payload += quint64(value.size()) * 2 + 9;
        const quint64 id = push(Kind::Text, value);
        m_texts.insert(value, id);
        return id;
    }

    quint64 add(const QVariant &value, int depth) {
        if (depth > PropertyList::kMaxDepth)
            return fail(
                QStringLiteral("a value nested deeper than %1 levels cannot be stored in a property list")
                    .arg(PropertyList::kMaxDepth));
        if (!charge(Cost::kValue))
            return 0;
        switch (value.typeId()) {
        case QMetaType::QString:
            return text(value.toString());
        case QMetaType::Bool:
            return push(Kind::Bool, value);
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            m_payload += 9;
            return push(Kind::Signed, value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            m_payload += 17;
            return push(Kind::Unsigned, value.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            m_payload += 9;
            return push(Kind::Real, value.toDouble());
        case QMetaType::QDateTime:
            if (QString why = PropertyList::dateProblem(value.toDateTime()); !why.isEmpty())
                return fail(why);
            m_payload += 9;
            return push(Kind::Date, value);
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            m_payload += quint64(bytes.size()) + 9;
            return charge(Cost::data(quint64(bytes.size()))) ? push(Kind::Data, bytes) : 0;
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            if (!charge(Cost::list(quint64(list.size()))))
                return 0;
            const quint64 id = push(Kind::Array);
            const quint64 first = m_refs.size();
            m_refs.resize(first + quint64(list.size()));
            m_objects[id].firstRef = first;
            m_objects[id].count = quint64(list.size());
            for (qsizetype i = 0; i < list.size(); ++i) {
                const quint64 item = add(list.at(i), depth + 1);
                if (!error.isEmpty())
                    return 0;
                m_refs[first + quint64(i)] = item;
            }
            return id;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            if (!charge(Cost::dictionary(quint64(map.size()))))
                return 0;
            const quint64 id = push(Kind::Dict);
            const quint64 count = quint64(map.size());
            const quint64 first = m_refs.size();
            m_refs.resize(first + 2 * count);
            m_objects[id].firstRef = first;
            m_objects[id].count = count;
            quint64 i = 0;
            for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++i) {
                const quint64 key = text(it.key());
                if (!error.isEmpty())
                    return 0;
                m_refs[first + i] = key;
                const quint64 item = add(it.value(), depth + 1);
                if (!error.isEmpty())
                    return 0;
                m_refs[first + count + i] = item;
            }
            return id;
        }
        case QMetaType::UnknownType:
            return fail(QStringLiteral("an empty value cannot be stored in a property list"));
        default:
            break;
        }
        return fail(QStringLiteral("a value of type %1 cannot be stored in a property list")
                        .arg(QString::fromLatin1(value.typeName())));
    }

    static quint64 bytesFor(quint64 largest) {
        if (largest <= 0xFF)
            return 1;
        if (largest <= 0xFFFF)
            return 2;
        if (largest <= 0xFFFFFFFFULL)
            return 4;
        return 8;
    }

    static void appendBigEndian(QByteArray &out, quint64 value, quint64 size) {
        for (quint64 i = size; i-- > 0;)
            out.append(char((value >> (8 * i)) & 0xFF));
    }

    static void appendInteger(QByteArray &out, quint64 value) {
        // 1, 2 and 4 bytes are read as unsigned, 8 as signed.
        const quint64 size = bytesFor(value);
        out.append(char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3)));
        appendBigEndian(out, value, size);
    }

    static void appendMarker(QByteArray &out, uchar kind, quint64 count) {
        if (count < 15) {
            out.append(char(kind | count));
            return;
        }
        out.append(char(kind | 0x0F));
        appendInteger(out, count);
    }

    static void appendDouble(QByteArray &out, uchar marker, double value) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        out.append(char(marker));
        appendBigEndian(out, bits, 8);
    }

    void object(QByteArray &out, const Object &item, quint64 refSize) {
        switch (item.kind) {
        case Kind::Bool:
            out.append(char(item.value.toBool() ? 0x09 : 0x08));
            return;
        case Kind::Signed: {
            const qint64 number = item.value.toLongLong();
            if (number < 0) {
                out.append(char(0x13));
                appendBigEndian(out, quint64(number), 8);
            } else {
                appendInteger(out, quint64(number));
            }
            return;
        }
        case Kind::Unsigned: {
            const quint64 number = item.value.toULongLong();
            if (number <= quint64(std::numeric_limits<qint64>::max())) {
                appendInteger(out, number);
            } else {
                out.append(char(0x14));
                appendBigEndian(out, 0, 8);
                appendBigEndian(out, number, 8);
            }
            return;
        }
        case Kind::Real:
            appendDouble(out, 0x23, item.value.toDouble());
            return;
        case Kind::Date:
            appendDouble(out, 0x33, dateSeconds(item.value.toDateTime()));
            return;
        case Kind::Data: {
            const QByteArray bytes = item.value.toByteArray();
            appendMarker(out, 0x40, quint64(bytes.size()));
            out.append(bytes);
            return;
        }
        case Kind::Text: {
            const QString value = item.value.toString();
            const char16_t *units = reinterpret_cast<const char16_t *>(value.constData());
            const qsizetype size = value.size();
            bool ascii = true;
            for (qsizetype i = 0; i < size && ascii; ++i)
                ascii = units[i] < 0x80;
            appendMarker(out, ascii ? 0x50 : 0x60, quint64(size));
            const qsizetype at = out.size();
            out.resize(at + (ascii ? size : 2 * size));
            char *p = out.data() + at;
            if (ascii) {
                for (qsizetype i = 0; i < size; ++i)
                    p[i] = char(units[i]);
            } else {
                for (qsizetype i = 0; i < size; ++i) {
                    p[2 * i] = char(units[i] >> 8);
                    p[2 * i + 1] = char(units[i] & 0xFF);
                }
            }
            return;
        }
        case Kind::Array:
        case Kind::Dict: {
            const bool dict = item.kind == Kind::Dict;
            appendMarker(out, dict ? 0xD0 : 0xA0, item.count);
            const quint64 refs = dict ? 2 * item.count : item.count;
            for (quint64 i = 0; i < refs; ++i)
                appendBigEndian(out, m_refs[item.firstRef + i], refSize);
            return;
        }
        }
    }
};

// Why a text property list must not be parsed (nested too deep, or not well-formed XML);
// empty when it may.
QString xmlNestingProblem(const QByteArray &data) {
    QXmlStreamReader xml(data);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // The <plist> element wraps the root value.
            if (++depth > PropertyList::kMaxDepth + 2)
                return QStringLiteral("the property list is nested deeper than %1 levels")
                    .arg(PropertyList::kMaxDepth);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return QStringLiteral("the data is not a property list (%1)").arg(xml.errorString());
    return {};
}

} // namespace

QVariant PropertyList::fromData(const QByteArray &data, QString *error) {
    if (data.isEmpty()) {
        setError(error, QStringLiteral("the property list is empty"));
        return {};
    }
    // Checked before anything else looks at the data, so that a large file of something else
    // is refused without being read.
    if (!looksLikePropertyList(data)) {
        setError(error, notAPropertyList());
        return {};
    }
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, QStringLiteral("the property list is too large"));
        return {};
    }
    if (data.startsWith("bplist00")) {
        BinaryReader reader(data.constData(), data.size());
        QVariant value = reader.read();
        if (!reader.error.isEmpty()) {
            setError(error, reader.error);
            return {};
        }
        return value;
    }
    // libplist and the conversion below both recurse once per level: how deep the file goes is
    // checked first, without recursion.
    if (QString why = xmlNestingProblem(data); !why.isEmpty()) {
        setError(error, why);
        return {};
    }
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        setError(error, QStringLiteral("the data is not a property list"));
        return {};
    }
    PlistPtr owner(root);
    Reader reader;
    QVariant value = reader.convert(root);
    if (!reader.error.isEmpty()) {
        setError(error, reader.error);
        return {};
    }
    return value;
}

bool PropertyList::openForReading(QFile &file, QString *error) {
    const int fd =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("it is not a regular file"));
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return false;
    }
    return true;
}

qint64 PropertyList::decodedCost(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return Cost::kValue + Cost::text(quint64(value.toString().size()));
    case QMetaType::QByteArray:
        return Cost::kValue + Cost::data(quint64(value.toByteArray().size()));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        qint64 cost = Cost::kValue + Cost::list(quint64(list.size()));
        for (const QVariant &item : list)
            cost += decodedCost(item);
        return cost;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        qint64 cost = Cost::kValue + Cost::dictionary(quint64(map.size()));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            cost += Cost::text(quint64(it.key().size())) + decodedCost(it.value());
        return cost;
    }
    default:
        return Cost::kValue;
    }
}

QString PropertyList::textProblem(const QString &text) {
    const qsizetype at = loneSurrogate(reinterpret_cast<const char16_t *>(text.constData()), text.size());
    if (at < 0)
        return {};
    return QStringLiteral("a text holding a lone surrogate (U+%1 at %2) cannot be stored in a property list")
        .arg(QString::number(text.at(at).unicode(), 16).toUpper())
        .arg(at);
}

QString PropertyList::dateProblem(const QDateTime &date) {
    if (!date.isValid())
        return {}; // written as not a number, read back as invalid
    const double seconds = dateSeconds(date);
    if (!(std::fabs(seconds) <= kMaxDateSeconds))
        return QStringLiteral("the date %1 lies more than 10^13 seconds (some 317,000 years) from 2001, "
                              "farther than a property list is read back with")
            .arg(date.toString(Qt::ISODateWithMs));
    if (dateFromSeconds(seconds) != date)
        return QStringLiteral("the date %1 is finer than a property list holds that far from 2001")
            .arg(date.toString(Qt::ISODateWithMs));
    return {};
}

QVariant PropertyList::fromFile(QFile &file, QString *error) {
    // The first bytes say whether it can be a property list at all, before a large file is
    // mapped or read.
    const QByteArray head = file.peek(kHeadBytes);
    if (!head.isEmpty() && !looksLikePropertyList(head)) {
        setError(error, file.error() != QFileDevice::NoError ? file.errorString() : notAPropertyList());
        return {};
    }
    // Large files (the bundle's page table) are mapped rather than copied: a fresh buffer of
    // that size costs more in first-touch page faults than the decoding itself.
    QByteArray data;
    if (file.size() >= kMapThreshold) {
        if (uchar *mapped = file.map(0, file.size()))
            data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    }
    if (data.isNull())
        data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        return {};
    }
    return fromData(data, error);
}

QVariant PropertyList::read(const QString &path, QString *error) {
    QFile file(path);
    QString why;
    if (!openForReading(file, &why)) {
        setError(error, QStringLiteral("cannot open %1: %2").arg(path, why));
        return {};
    }
    QVariant value = fromFile(file, &why);
    if (!value.isValid())
        setError(error, QStringLiteral("%1: %2").arg(path, why));
    return value;
}

QByteArray PropertyList::toData(const QVariant &root, Format format, QString *error) {
    if (format == Format::Binary) {
        BinaryWriter writer;
        QByteArray data = writer.write(root);
        if (data.isEmpty())
            setError(error, writer.error);
        return data;
    }
    Writer writer;
    PlistPtr node(writer.convert(root));
    if (!node) {
        setError(error, writer.error);
        return {};
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    QByteArray data;
    plist_to_xml(node.get(), &bytes, &length);
    data = QByteArray(bytes, qsizetype(length));
    plist_to_xml_free(bytes);
    if (data.isEmpty())
        setError(error, QStringLiteral("the property list could not be encoded"));
    return data;
}

bool PropertyList::write(const QString &path, const QVariant &root, Format format, QString *error) {
    QString why;
    const QByteArray data = toData(root, format, &why);
    if (data.isEmpty()) {
        setError(error, why);
        return false;
    }
    return writeData(path, data, error);
}

bool PropertyList::writeData(const QString &path, const QByteArray &data, QString *error) {
    // The old file stays whole until the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    // The new file is synced before it is renamed into place (QSaveFile does), and the folder
    // after, so that the rename itself survives a power cut.
    if (file.write(data) != data.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace platform
