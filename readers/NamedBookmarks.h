#pragma once

#include <QList>
#include <QString>

namespace platform {
class Preferences;
}

// One saved chunk of a surah, as kept in the preference "marked": a dictionary of the texts
// "surah" (1 to 114), "page" (the chunk, from 0) and "mName" (the user's name for it).
struct NamedBookmark {
    int surah = 0;
    int page = 0;
    QString mName;
    int index = -1; // place of the entry in "marked"; entries skipped on reading keep theirs
};

// The list of named bookmarks over the preference store. Reading never rewrites "marked":
// entries that cannot be opened are skipped (and logged) but stay stored as they are.
class NamedBookmarks {
public:
    static constexpr const char *kKey = "marked";

    // The application's store unless another is given (tests).
    explicit NamedBookmarks(platform::Preferences *preferences = nullptr);

    // The openable entries, oldest first. Skipped: entries that are not dictionaries, or whose
    // surah is not 1 to 114.
    QList<NamedBookmark> list() const;

    // Adds an entry at the end. Refused (false, nothing stored, a log line) for an empty name, a
    // surah outside 1 to 114, a negative chunk, or a "marked" that holds something other than a
    // list (which is left as it is).
    bool append(int surah, int page, const QString &mName);

    // Removes the entry that list() gave, if "marked" still holds it at the same place.
    bool remove(const NamedBookmark &entry);

private:
    platform::Preferences &m_preferences;
};
