#include "platform/Preferences.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace platform {

namespace {

const qint64 kInt64Max = std::numeric_limits<qint64>::max();
const qint64 kInt64Min = std::numeric_limits<qint64>::min();

// Every open store by file, so that opening a file sees what another store of it still holds.
// Declared before the application's store, which still unregisters itself at exit.
QMutex g_openMutex;
QMultiHash<QString, Preferences *> g_open;

QMutex g_standardMutex;
std::unique_ptr<Preferences> g_standard;

// Writes run one at a time, in order, on a thread of their own; reads in the background on
// another, so that a launch's read never queues behind a long write. Never destroyed: a store
// destroyed at exit still waits for its own write.
QThreadPool *pool(bool writes) {
    static QThreadPool *const writer = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    static QThreadPool *const reader = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return writes ? writer : reader;
}

// A key of the root dictionary with its value, as reading the file back counts it (see
// PropertyList::Cost; an upper bound, as texts used again are counted each time).
qint64 entryCost(const QString &key, const QVariant &value) {
    using Cost = PropertyList::Cost;
    return Cost::dictionary(1) - Cost::dictionary(0) + Cost::text(quint64(key.size())) +
           PropertyList::decodedCost(value);
}

// What the file costs with no key in it.
qint64 emptyCost() {
    return PropertyList::decodedCost(QVariantMap());
}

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
        *why = PropertyList::textProblem(text);
        if (!why->isEmpty())
            return {};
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
        *why = PropertyList::dateProblem(date);
        if (!why->isEmpty())
            return {};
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
            *why = PropertyList::textProblem(it.key());
            if (!why->isEmpty())
                return {};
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

// The idle timer and the quit hook, on the thread that opened the store.
class Preferences::Saver : public QObject {
public:
    explicit Saver(Preferences *owner) : m_owner(owner) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { m_owner->requestWrite(); });
        // Whatever is not yet on disk is written before the process ends.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_owner->flush(); });
    }

    // Half a second after this change, but no later than a second after the first change not
    // yet written.
    void changed() {
        if (!m_timer.isActive())
            m_sinceFirst.start();
        const qint64 left = kLongestWaitMs - m_sinceFirst.elapsed();
        m_timer.start(int(std::clamp<qint64>(left, 0, kIdleMs)));
    }

    void stop() { m_timer.stop(); }

private:
    Preferences *m_owner;
    QTimer m_timer;
    QElapsedTimer m_sinceFirst;
};

Preferences::Preferences(const QString &filePath, Load mode) : m_path(filePath), m_saver(new Saver(this)) {
    {
        QMutexLocker open(&g_openMutex);
        g_open.insert(m_path, this);
    }
    if (mode == Load::Now) {
        flushOthersOn(m_path, this);
        load();
        return;
    }
    QMutexLocker lock(&m_mutex);
    m_taskActive = true;
    pool(false)->start([this] {
        flushOthersOn(m_path, this);
        load();
        QMutexLocker lock(&m_mutex);
        m_taskActive = false;
        m_stateChanged.wakeAll();
        // The callbacks run from the opening thread's loop, unless an access runs them first.
        QMetaObject::invokeMethod(
            m_saver.get(), [this] { runLoadedCallbacks(); }, Qt::QueuedConnection);
    });
}

Preferences::~Preferences() {
    {
        QMutexLocker lock(&m_mutex);
        while (!m_loaded || m_taskActive)
            m_stateChanged.wait(&m_mutex);
    }
    flush();
    QMutexLocker open(&g_openMutex);
    g_open.remove(m_path, this);
}

Preferences &Preferences::standard() {
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard)
        g_standard =
            std::make_unique<Preferences>(Paths::documentsDirectory() + QStringLiteral("/Preferences.plist"));
    return *g_standard;
}

void Preferences::resetStandard() {
    std::unique_ptr<Preferences> old;
    QMutexLocker lock(&g_standardMutex);
    old = std::move(g_standard);
    lock.unlock();
}

void Preferences::openStandardInBackground() {
    QMutexLocker lock(&g_standardMutex);
    if (!g_standard)
        g_standard = std::make_unique<Preferences>(
            Paths::documentsDirectory() + QStringLiteral("/Preferences.plist"), Load::InBackground);
}

void Preferences::saveStandardSoon() {
    QMutexLocker lock(&g_standardMutex);
    if (g_standard)
        g_standard->saveSoon();
}

void Preferences::flushOthersOn(const QString &path, const Preferences *except) {
    QMutexLocker open(&g_openMutex);
    for (auto it = g_open.constFind(path); it != g_open.constEnd() && it.key() == path; ++it)
        if (it.value() != except)
            it.value()->flush(false);
}

void Preferences::whenLoaded(QObject *context, std::function<void()> fn) {
    if (!fn)
        return;
    QPointer<QObject> guard(context);
    std::function<void()> guarded = [guard, fn = std::move(fn)] {
        if (guard)
            fn();
    };
    {
        QMutexLocker lock(&m_mutex);
        if (!m_loaded || !m_loadedCallbacks.empty()) {
            m_loadedCallbacks.push_back(std::move(guarded));
            return;
        }
    }
    guarded();
}

bool Preferences::isLoaded() const {
    QMutexLocker lock(&m_mutex);
    return m_loaded;
}

void Preferences::ensureLoaded() const {
    {
        QMutexLocker lock(&m_mutex);
        while (!m_loaded)
            m_stateChanged.wait(&m_mutex);
        if (m_loadedCallbacks.empty())
            return;
    }
    if (QThread::currentThread() == m_saver->thread())
        runLoadedCallbacks();
}

void Preferences::runLoadedCallbacks() const {
    std::vector<std::function<void()>> callbacks;
    {
        QMutexLocker lock(&m_mutex);
        callbacks.swap(m_loadedCallbacks);
    }
    for (const auto &callback : callbacks)
        callback();
}

bool Preferences::contains(const QString &key) const {
    ensureLoaded();
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant Preferences::object(const QString &key) const {
    ensureLoaded();
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

QStringList Preferences::keys() const {
    ensureLoaded();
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
    QString why = PropertyList::textProblem(key);
    const QVariant kept = why.isEmpty() ? normalized(value, &why) : QVariant();
    if (!kept.isValid()) {
        log(QStringLiteral("Preferences: not storing \"%1\": %2").arg(logValue(key), why));
        return;
    }
    // What the file could not be read back from is refused here and leaves the store as it was
    // (normalized() refused the rest). Whatever the file held when it was read is written again
    // as it was, so no stored value can keep a later change from saving.
    const qint64 cost = entryCost(key, kept);
    ensureLoaded();
    QMutexLocker lock(&m_mutex);
    const qint64 total = m_totalCost - m_costs.value(key) + cost;
    if (total > PropertyList::kMaxDecodedBytes && total > m_totalCost) {
        lock.unlock();
        log(QStringLiteral("Preferences: not storing \"%1\": the preferences would take more than %2 MB, "
                           "more than they may be read back with")
                .arg(logValue(key))
                .arg(PropertyList::kMaxDecodedBytes / (1024 * 1024)));
        return;
    }
    m_values.insert(key, kept);
    m_costs.insert(key, cost);
    m_totalCost = total;
    ++m_generation;
    lock.unlock();
    changed();
}

void Preferences::remove(const QString &key) {
    ensureLoaded();
    QMutexLocker lock(&m_mutex);
    if (m_values.remove(key) == 0)
        return;
    m_totalCost -= m_costs.take(key);
    ++m_generation;
    lock.unlock();
    changed();
}

void Preferences::changed() {
    if (QThread::currentThread() == m_saver->thread())
        m_saver->changed();
    else
        QMetaObject::invokeMethod(
            m_saver.get(), [saver = m_saver.get()] { saver->changed(); }, Qt::QueuedConnection);
}

bool Preferences::synchronize() {
    ensureLoaded();
    return flush();
}

void Preferences::saveSoon() {
    ensureLoaded();
    requestWrite();
}

bool Preferences::flush(bool waitForLoad) {
    QMutexLocker lock(&m_mutex);
    // A store still reading its file holds no changes (and the read may wait for this).
    if (!waitForLoad && !m_loaded)
        return true;
    while (!m_loaded)
        m_stateChanged.wait(&m_mutex);
    // A write under way may hold older values; this one follows it.
    while (m_writing)
        m_stateChanged.wait(&m_mutex);
    if (m_savedGeneration == m_generation)
        return true;
    return writeOnce(lock) && m_savedGeneration == m_generation;
}

void Preferences::requestWrite() {
    QMutexLocker lock(&m_mutex);
    if (!m_loaded || m_savedGeneration == m_generation)
        return;
    m_writeRequested = true;
    if (m_taskActive)
        return; // the running task takes it up
    m_taskActive = true;
    pool(true)->start([this] { writeTask(); });
}

void Preferences::writeTask() {
    QMutexLocker lock(&m_mutex);
    // Changes made during a write ask for the next one; a failed write is tried again only then.
    while (m_writeRequested) {
        m_writeRequested = false;
        while (m_writing)
            m_stateChanged.wait(&m_mutex);
        if (m_savedGeneration != m_generation)
            writeOnce(lock);
    }
    m_taskActive = false;
    m_stateChanged.wakeAll();
}

bool Preferences::writeOnce(QMutexLocker<QMutex> &lock) {
    if (m_writeBlocked && QFileInfo::exists(m_path)) {
        log(QStringLiteral("Preferences: not saved, %1 is an unreadable file that is kept").arg(m_path));
        return false;
    }
    m_writeBlocked = false;
    // The values are shared, not copied: a change made meanwhile detaches the store's own map.
    const QVariantMap snapshot = m_values;
    const quint64 generation = m_generation;
    const QString path = m_path;
    m_writing = true;
    lock.unlock();

    QString why;
    const QByteArray data = PropertyList::toData(snapshot, PropertyList::Format::Binary, &why);
    const bool written = !data.isEmpty() && PropertyList::writeData(path, data, &why);
    if (!written)
        log(QStringLiteral("Preferences: could not save %1 (will try again at the next change): %2")
                .arg(path, why));

    lock.relock();
    m_writing = false;
    if (written)
        m_savedGeneration = std::max(m_savedGeneration, generation);
    m_stateChanged.wakeAll();
    return written;
}

void Preferences::reload() {
    ensureLoaded();
    // Nothing held is dropped: it is saved first.
    flush();
    flushOthersOn(m_path, this);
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
    // Read without the lock, so that asking whether the store is ready never waits on the disk;
    // nothing changes the store until it is, and a reload has saved what it held.
    QVariantMap values;
    QHash<QString, qint64> costs;
    qint64 total = emptyCost();
    bool writeBlocked = false;
    // A dangling link reads as no file (and is replaced by the first write).
    if (QFileInfo::exists(m_path)) {
        QString why;
        QVariant root;
        QFile file(m_path);
        // Anything but a regular file (a pipe would keep the read waiting for ever) is set
        // aside like a damaged one.
        if (PropertyList::openForReading(file, &why))
            root = PropertyList::fromFile(file, &why);
        if (root.typeId() == QMetaType::QVariantMap) {
            values = root.toMap();
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                const qint64 cost = entryCost(it.key(), it.value());
                costs.insert(it.key(), cost);
                total += cost;
            }
        } else {
            if (root.isValid())
                why = QStringLiteral("its root is not a dictionary");
            writeBlocked = !moveAside(why);
        }
    }
    QMutexLocker lock(&m_mutex);
    m_values = std::move(values);
    m_costs = std::move(costs);
    m_totalCost = total;
    m_savedGeneration = m_generation;
    m_writeBlocked = writeBlocked;
    m_loaded = true;
    m_stateChanged.wakeAll();
}

bool Preferences::moveAside(const QString &why) {
    // The damaged file may still matter to someone: it is kept under a new name, never
    // overwritten, and the store starts over.
    QString target;
    QString error;
    if (keepAside(m_path, &target, &error)) {
        log(QStringLiteral("Preferences: %1 could not be read (%2); moved it to %3 and started with "
                           "empty preferences")
                .arg(m_path, why, target));
        return true;
    }
    log(QStringLiteral("Preferences: %1 could not be read (%2) nor moved aside (%3); changes will not "
                       "be saved over it")
            .arg(m_path, why, error));
    return false;
}

} // namespace platform
