#include "reader/PageBookmarks.h"

#include "platform/Log.h"
#include "platform/Preferences.h"

const QString PageBookmarks::kKey = QStringLiteral("bookMarkArray");

QVariantMap PageBookmark::toMap() const {
    return {{QStringLiteral("page"), page}, {QStringLiteral("surah"), surah}};
}

namespace {

void write(platform::Preferences &preferences, const QList<PageBookmark> &list) {
    QVariantList array;
    array.reserve(list.size());
    for (const PageBookmark &bookmark : list)
        array.append(bookmark.toMap());
    preferences.setArray(PageBookmarks::kKey, array);
}

} // namespace

QList<PageBookmark> PageBookmarks::read(const platform::Preferences &preferences) {
    const QVariant stored = preferences.object(kKey);
    if (!stored.isValid())
        return {};
    if (stored.typeId() != QMetaType::QVariantList) {
        platform::log(QStringLiteral("The stored page bookmarks are not a list; showing none"));
        return {};
    }
    QList<PageBookmark> list;
    int skipped = 0;
    for (const QVariant &entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            ++skipped;
            continue;
        }
        const QVariantMap map = entry.toMap();
        list.append(PageBookmark{map.value(QStringLiteral("page")).toString(),
                                 map.value(QStringLiteral("surah")).toString()});
    }
    if (skipped > 0)
        platform::log(QStringLiteral("Skipped %1 stored page bookmarks that are not entries").arg(skipped));
    return list;
}

bool PageBookmarks::add(platform::Preferences &preferences, const PageBookmark &bookmark) {
    if (!preferences.contains(kKey))
        preferences.setArray(kKey, {});
    QList<PageBookmark> list = read(preferences);
    if (list.contains(bookmark))
        return false;
    list.prepend(bookmark);
    write(preferences, list);
    return true;
}

bool PageBookmarks::remove(platform::Preferences &preferences, const PageBookmark &bookmark) {
    QList<PageBookmark> list = read(preferences);
    const qsizetype at = list.indexOf(bookmark);
    if (at < 0)
        return false;
    list.removeAt(at);
    write(preferences, list);
    return true;
}
