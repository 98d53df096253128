#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform {
class Preferences;
}

// A bookmarked printed page: the page ("%d") and the name of its surah.
struct PageBookmark {
    QString page;
    QString surah;
    bool operator==(const PageBookmark &) const = default;
    QVariantMap toMap() const;
};

// The page reader's bookmarks: the preference "bookMarkArray", newest first, no two equal.
class PageBookmarks {
public:
    static const QString kKey;

    // The stored list. A value that is not an array reads as empty, and entries that are not
    // dictionaries are skipped (both logged); the stored value is left as it is until the next
    // add or delete writes the list.
    static QList<PageBookmark> read(const platform::Preferences &preferences);
    // False when an equal entry is stored already (nothing is written then).
    static bool add(platform::Preferences &preferences, const PageBookmark &bookmark);
    // Removes the stored entry equal to this one, wherever it now is; false when none is.
    static bool remove(platform::Preferences &preferences, const PageBookmark &bookmark);
};
