#pragma once

// The page reader's bookmarks: the stored list (PageBookmarks, no widgets), and the reader's view
// of it (PageBookmarksView): bookmarking the page shown, the list panel over the whole screen,
// its rows and their delete buttons, and a row's page opened in the reader.

#include <QList>
#include <QString>
#include <QVariantMap>

class PageBookmarksPanel;
class ReadControllerTarvel;

namespace platform {
class Preferences;
class TableView;
class TableViewCell;
} // namespace platform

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

// The bookmark list as the page reader shows it: the panel dressed when built, its rows read
// from the reader's bookMark_Array, and the user's bookmark, delete, close and open turned into
// the store's and the reader's commands. The reader's table data source hands it the list's calls.
class PageBookmarksView {
public:
    explicit PageBookmarksView(ReadControllerTarvel &reader) : m_reader(reader) {}

    // Styles and wires a panel just built.
    void dress(PageBookmarksPanel *panel);
    // The page shown, bookmarked (an alert says whether it was already).
    void bookmarkPage();
    void show();
    void close();
    void deleteRow(int row);

    // ---- the list's table
    int rowCount() const;
    platform::TableViewCell *cell(platform::TableView *list, int row);
    int rowHeight() const;
    void open(int row);

private:
    ReadControllerTarvel &m_reader;
};
