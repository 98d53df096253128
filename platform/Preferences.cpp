#include "platform/Preferences.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <memory>

namespace platform {

namespace {

const qint64 kInt64Max = std::numeric_limits<qint64>::max();
const qint64 kInt64Min = std::numeric_limits<qint64>::min();

QMutex g_standardMutex;
std::unique_ptr<Preferences> g_standard;

// The value as the store keeps it (and as it reads back from the file): every integer as qint64
// (quint64 past its range), every real as double, dates in UTC. An invalid result means the value
// cannot be stored.
QVariant normalized(const QVariant &value, QString *why, int depth = 0) {
    // The file could not be read back with a value nested deeper (and this would recurse on).
    if (depth > PropertyList::kMaxDepth - 1) {
        *why = QStringLiteral("the value is nested deeper than %1 levels").arg(PropertyList::kMaxDepth - 1);
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return qint64(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        if (value.toULongLong() > qulonglong(kInt64Max))
            return quint64(value.toULongLong());
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        return date.isValid() ? QVariant(date.toTimeZone(QTimeZone::utc())) : QVariant(date);
    }
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            QVariant kept = normalized(item, why, depth + 1);
            if (!kept.isValid())
                return {};
            list.append(kept);
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap source = value.toMap();
        QVariantMap map;
        for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
            QVariant kept = normalized(it.value(), why, depth + 1);
            if (!kept.isValid())
                return {};
            map.insert(it.key(), kept);
        }
        return map;
    }
    case QMetaType::UnknownType:
        *why = QStringLiteral("a list or dictionary holds an empty value");
        return {};
    default:
        break;
    }
    *why = QStringLiteral("values of type %1 cannot be stored").arg(QString::fromLatin1(value.typeName()));
    return {};
}

qint64 truncated(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return kInt64Max;
    if (value <= -9223372036854775808.0)
        return kInt64Min;
    return qint64(value);
}

// Plain decimal for everyday magnitudes, exponent form for the very large and very small, with
// as few digits as still read back to the same double.
QString realText(double value) {
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e17);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype skipBlanks(const QString &text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

Preferences::Preferences(const QString &filePath) : m_path(filePath) {
    QMutexLocker lock(&m_mutex);
    load();
}

Preferences &Preferences::standard() {
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard)
        g_standard =
            std::make_unique<Preferences>(Paths::documentsDirectory() + QStringLiteral("/Preferences.plist"));
    return *g_standard;
}

void Preferences::resetStandard() {
    QMutexLocker lock(&g_standardMutex);
    g_standard.reset();
}

bool Preferences::contains(const QString &key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant Preferences::object(const QString &key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

QStringList Preferences::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QString Preferences::string(const QString &key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return realText(value.toDouble());
    default:
        return {};
    }
}

qint64 Preferences::integer(const QString &key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: // past the signed range: held at its end
        return kInt64Max;
    case QMetaType::Double:
        return truncated(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}

double Preferences::real(const QString &key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::ULongLong:
        return double(value.toULongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        return leadingReal(value.toString());
    default:
        return 0;
    }
}

bool Preferences::boolean(const QString &key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString();
        const QStringView word = QStringView(text).mid(skipBlanks(text));
        if (word == u"YES" || word == u"yes" || word == u"true" || word == u"TRUE")
            return true;
        return leadingInteger(text) != 0;
    }
    default:
        return false;
    }
}

QDateTime Preferences::date(const QString &key) const {
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QVariantList Preferences::array(const QString &key) const {
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap Preferences::dictionary(const QString &key) const {
    const QVariant value = object(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void Preferences::setObject(const QString &key, const QVariant &value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    QString why;
    const QVariant kept = normalized(value, &why);
    if (!kept.isValid()) {
        log(QStringLiteral("Preferences: not storing \"%1\": %2").arg(logValue(key), why));
        return;
    }
    QMutexLocker lock(&m_mutex);
    // The whole file is encoded before the value is taken: what the file could not hold, or
    // could not be read back from, is refused here and leaves the store as it was. Whatever the
    // file held when it was read encodes again, so no stored value can keep a change from saving.
    QVariantMap next = m_values;
    next.insert(key, kept);
    const QByteArray data = PropertyList::toData(next, PropertyList::Format::Binary, &why);
    if (data.isEmpty()) {
        log(QStringLiteral("Preferences: not storing \"%1\": %2").arg(logValue(key), why));
        return;
    }
    m_values = std::move(next);
    m_dirty = true;
    save(data);
}

void Preferences::remove(const QString &key) {
    QMutexLocker lock(&m_mutex);
    if (m_values.remove(key) == 0)
        return;
    m_dirty = true;
    save();
}

bool Preferences::synchronize() {
    QMutexLocker lock(&m_mutex);
    if (!m_dirty)
        return true;
    return save();
}

void Preferences::reload() {
    QMutexLocker lock(&m_mutex);
    load();
}

qint64 Preferences::leadingInteger(const QString &text) {
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accumulated on the side of the sign so that the lowest value is reached exactly;
    // longer digit runs stop at the limit instead of wrapping.
    qint64 value = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i) {
        const int digit = text.at(i).unicode() - '0';
        if (negative) {
            if (value < (kInt64Min + digit) / 10)
                return kInt64Min;
            value = value * 10 - digit;
        } else {
            if (value > (kInt64Max - digit) / 10)
                return kInt64Max;
            value = value * 10 + digit;
        }
    }
    return value;
}

double Preferences::leadingReal(const QString &text) {
    const qsizetype start = skipBlanks(text);
    qsizetype i = start;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i)
        ++digits;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && isDigit(text.at(i)); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        if (j < text.size() && isDigit(text.at(j))) {
            while (j < text.size() && isDigit(text.at(j)))
                ++j;
            i = j;
        }
    }
    // QString::toDouble reads in the C locale whatever the user's locale is; past the range of a
    // double it gives an infinity (kept, as the nearest value) or zero.
    return QStringView(text).mid(start, i - start).toDouble();
}

void Preferences::load() {
    m_values.clear();
    m_dirty = false;
    m_writeBlocked = false;
    if (!QFileInfo::exists(m_path))
        return;
    QString why;
    QVariant root;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        root = PropertyList::fromData(file.readAll(), &why);
    else
        why = file.errorString();
    if (root.typeId() == QMetaType::QVariantMap) {
        m_values = root.toMap();
        return;
    }
    if (root.isValid())
        why = QStringLiteral("its root is not a dictionary");
    moveAside(why);
}

void Preferences::moveAside(const QString &why) {
    // The damaged file may still matter to someone: it is kept under a new name, never
    // overwritten, and the store starts over.
    QString target;
    QString error;
    if (keepAside(m_path, &target, &error)) {
        m_writeBlocked = false;
        log(QStringLiteral("Preferences: %1 could not be read (%2); moved it to %3 and started with "
                           "empty preferences")
                .arg(m_path, why, target));
        return;
    }
    m_writeBlocked = true;
    log(QStringLiteral("Preferences: %1 could not be read (%2) nor moved aside (%3); changes will not "
                       "be saved over it")
            .arg(m_path, why, error));
}

bool Preferences::save(const QByteArray &encoded) {
    if (m_writeBlocked && QFileInfo::exists(m_path)) {
        log(QStringLiteral("Preferences: not saved, %1 is an unreadable file that is kept").arg(m_path));
        return false;
    }
    m_writeBlocked = false;
    QString why;
    const QByteArray data =
        encoded.isEmpty() ? PropertyList::toData(m_values, PropertyList::Format::Binary, &why) : encoded;
    if (data.isEmpty() || !PropertyList::writeData(m_path, data, &why)) {
        log(QStringLiteral("Preferences: could not save: %1").arg(why));
        m_dirty = true;
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace platform
