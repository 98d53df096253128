/*
 * Reads, adds and removes the named bookmarks kept as a list of dictionaries under the preference
 * "marked". list() turns each openable entry into a NamedBookmark that also carries the entry's
 * place in the stored list. remove() finds the entry by that place and checks its surah, name and
 * chunk again before deleting, so it needs a fresh list() result. Both writers rewrite the whole
 * list through setArray, and neither overwrites a stored value that is not a list.
 */
#include "readers/NamedBookmarks.h"

#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>

namespace {

const QString kSurah = QStringLiteral("surah");
const QString kPage = QStringLiteral("page");
const QString kName = QStringLiteral("mName");

// Stored numbers are decimal texts; a number stored as such is read too.
qint64 numberOf(const QVariant &value) {
    // For example, the text "12" is read through leadingInteger, true reads as 1, and the double
    // 3.7 is cut to 3. NaN, infinities and magnitudes of 1e18 or more read as 0, so the cast to
    // qint64 cannot overflow.
    switch (value.typeId()) {
    case QMetaType::QString:
        return platform::Preferences::leadingInteger(value.toString());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong: // past the signed range
        return std::numeric_limits<qint64>::max();
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) && std::fabs(number) < 1e18 ? qint64(number) : 0;
    }
    default:
        return 0;
    }
}

// The name as text; a number reads as its text, anything else as empty.
QString textOf(const QVariant &value) {
    // Bools, lists and maps read as empty text, and the double 2.5 reads as "2.5".
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

// Chunks are counted from 0; the cap keeps a damaged number inside an int.
int chunkOf(const QVariant &value) {
    // For example, -3 becomes 0, and an unsigned value read as the qint64 maximum becomes 1048576.
    return int(qBound(qint64(0), numberOf(value), qint64(1 << 20)));
}

bool isList(const QVariant &value) {
    // A QStringList also passes this test, but its entries are strings, so list() skips each of
    // them as not a dictionary.
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

QVariantMap entryOf(const NamedBookmark &bookmark) {
    // Numbers are stored as decimal texts, so surah 2 and chunk 5 are stored as "2" and "5". The
    // index is not stored.
    return {{kSurah, QString::number(bookmark.surah)},
            {kPage, QString::number(bookmark.page)},
            {kName, bookmark.mName}};
}

} // namespace

NamedBookmarks::NamedBookmarks(platform::Preferences *preferences)
    : m_preferences(preferences ? *preferences : platform::Preferences::standard()) {}

QList<NamedBookmark> NamedBookmarks::list() const {
    const QVariant stored = m_preferences.object(QString::fromLatin1(kKey));
    // If the key is absent, the result is empty and no log line is written.
    if (!stored.isValid())
        return {};
    if (!isList(stored)) {
        platform::log(QStringLiteral("Saved verses: \"marked\" is not a list; no saved verse is shown"));
        return {};
    }
    QList<NamedBookmark> found;
    const QVariantList entries = stored.toList();
    // i counts every stored entry, skipped ones included, so index stays the entry's true place in
    // "marked".
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).typeId() != QMetaType::QVariantMap) {
            platform::log(QStringLiteral("Saved verses: entry %1 is not a dictionary; skipped").arg(i));
            continue;
        }
        const QVariantMap entry = entries.at(i).toMap();
        const qint64 surah = numberOf(entry.value(kSurah));
        if (surah < 1 || surah > 114) {
            platform::log(QStringLiteral("Saved verses: entry %1 names surah \"%2\", not 1 to 114; skipped")
                              .arg(i)
                              .arg(platform::logValue(textOf(entry.value(kSurah)), 40)));
            continue;
        }
        NamedBookmark bookmark;
        bookmark.surah = int(surah);
        bookmark.page = chunkOf(entry.value(kPage));
        bookmark.mName = textOf(entry.value(kName));
        bookmark.index = i;
        found.append(bookmark);
    }
    return found;
}

bool NamedBookmarks::append(int surah, int page, const QString &mName) {
    if (mName.isEmpty() || surah < 1 || surah > 114 || page < 0) {
        platform::log(QStringLiteral("Bookmark not saved: surah %1, chunk %2, name of %3 characters")
                          .arg(surah)
                          .arg(page)
                          .arg(mName.size()));
        return false;
    }
    const QString key = QString::fromLatin1(kKey);
    const QVariant stored = m_preferences.object(key);
    // An absent key counts as an empty list, so the first append creates "marked".
    if (stored.isValid() && !isList(stored)) {
        platform::log(QStringLiteral("Bookmark not saved: \"marked\" is not a list and is kept as it is"));
        return false;
    }
    QVariantList entries = stored.toList();
    entries.append(entryOf({surah, page, mName, -1}));
    m_preferences.setArray(key, entries);
    return true;
}

bool NamedBookmarks::remove(const NamedBookmark &entry) {
    const QString key = QString::fromLatin1(kKey);
    const QVariant stored = m_preferences.object(key);
    // An absent key is not a list, so nothing is removed.
    if (!isList(stored))
        return false;
    QVariantList entries = stored.toList();
    if (entry.index < 0 || entry.index >= entries.size() ||
        entries.at(entry.index).typeId() != QMetaType::QVariantMap) {
        return false;
    }
    const QVariantMap held = entries.at(entry.index).toMap();
    // Each field is read back the way list() reads it, so an entry whose stored chunk read as 0 on
    // listing still matches.
    if (numberOf(held.value(kSurah)) != entry.surah || textOf(held.value(kName)) != entry.mName ||
        chunkOf(held.value(kPage)) != entry.page) {
        platform::log(QStringLiteral("Bookmark not removed: \"marked\" changed since it was listed"));
        return false;
    }
    entries.removeAt(entry.index);
    m_preferences.setArray(key, entries);
    return true;
}
