/*
 * Keeps the page bookmarks as one preference array of maps holding "page" and "surah" strings, and
 * drives the reader's bookmark panel. read accepts a missing key, a value that is not a list, and
 * entries that are not maps. add and remove each read the whole list, change it, and write it all
 * back through write. The view keeps its rows in the reader's bookMark_Array, which show and
 * deleteRow refill from the store. rowCount, cell and open index into that copy, so a row number
 * means a place in the copy, not in the store.
 */
#include "reader/PageBookmarks.h"

#include "platform/Alert.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"
#include "reader/BookMarkCell1.h"
#include "reader/PageMenus.h"
#include "reader/PagePanels.h"
#include "reader/ReadControllerTarvel.h"
#include "reader/ReaderLook.h"

#include <QLabel>
#include <QPushButton>

// The one preference key under which the whole list is stored as a single array.
const QString PageBookmarks::kKey = QStringLiteral("bookMarkArray");

// These keys are the ones read looks up, so an entry written here reads back as an equal bookmark.
QVariantMap PageBookmark::toMap() const {
    return {{QStringLiteral("page"), page}, {QStringLiteral("surah"), surah}};
}

namespace {

// Replaces the stored array as a whole and keeps the list's order, so the newest-first order that
// add builds is stored as it is.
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
        // A map that lacks "page" or "surah" is not skipped: the missing value reads as an empty
        // string.
        list.append(PageBookmark{map.value(QStringLiteral("page")).toString(),
                                 map.value(QStringLiteral("surah")).toString()});
    }
    if (skipped > 0)
        platform::log(QStringLiteral("Skipped %1 stored page bookmarks that are not entries").arg(skipped));
    return list;
}

bool PageBookmarks::add(platform::Preferences &preferences, const PageBookmark &bookmark) {
    // Seeds an empty array when the key is absent; read gives an empty list in that case as well.
    if (!preferences.contains(kKey))
        preferences.setArray(kKey, {});
    QList<PageBookmark> list = read(preferences);
    // Equality compares both page and surah, so the same page stored under another surah name
    // counts as a new entry.
    if (list.contains(bookmark))
        return false;
    // Prepended, so the newest bookmark comes first in the store and in the panel's rows.
    list.prepend(bookmark);
    write(preferences, list);
    return true;
}

bool PageBookmarks::remove(platform::Preferences &preferences, const PageBookmark &bookmark) {
    QList<PageBookmark> list = read(preferences);
    // Only the first equal entry is removed; add never stores a duplicate, so no second equal
    // entry is left behind by add.
    const qsizetype at = list.indexOf(bookmark);
    if (at < 0)
        return false;
    list.removeAt(at);
    write(preferences, list);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The reader's view of the list

void PageBookmarksView::dress(PageBookmarksPanel *panel) {
    // The list's header moves into the list: coloured by palette, since a style sheet would have
    // the whole header styled again on the move.
    platform::setBackgroundColor(panel, QColor(0xe9, 0xe4, 0xd6));
    platform::setBackgroundColor(panel->myTableHeader_outlet, QColor(0x0f, 0x3d, 0x2e));
    platform::setTextColor(panel->bookmarksTitle, QColor(0xf3, 0xe6, 0xc4));
    // Close is a quiet action on the header's green, tall enough for a finger within the header.
    panel->bookmarksHeaderLayout->setContentsMargins(12, 4, 12, 4);
    readerlook::styleButton(panel->removeBookMarkBtn, readerlook::ButtonKind::Text, readerlook::Ground::Bar,
                            readerlook::Scheme::Day);
    m_reader.wire(panel->removeBookMarkBtn, &ReadControllerTarvel::removeBookMarkView_Action);
    platform::TableView *list = panel->myTableView_outlet;
    list->setDataSource(&m_reader);
    list->setDelegate(&m_reader);
    list->setTableHeaderView(panel->myTableHeader_outlet);
    list->setAllowsMultipleSelectionDuringEditing(false);
}

void PageBookmarksView::bookmarkPage() {
    const int page = m_reader.pageNumber;
    // The page is kept as decimal text (page 42 is stored as "42") beside the surah name the
    // reader gives for that page.
    const PageBookmark entry{QString::number(page), m_reader.getSurahNameFromPage(page)};
    const bool added = PageBookmarks::add(platform::Preferences::standard(), entry);
    // add's result chooses the message; when the page is already bookmarked, nothing is written.
    platform::Alert::show(QStringLiteral("Kalevo"),
                          added ? QStringLiteral("Page and Surah has been book marked sucesfully.")
                                : QStringLiteral("You have already book marked this page."),
                          QStringLiteral("ok"));
}

void PageBookmarksView::show() {
    PageBookmarksPanel *panel = m_reader.m_menus->bookmarksPanel();
    panel->setGeometry(m_reader.rect());
    panel->show();
    panel->raise();
    // Marks the bookmark panel as the one on top; close and removeAll set it back to 0.
    m_reader.bookMarkViewOnTop = 1;
    // The rows are read fresh from the store each time the panel is shown.
    m_reader.bookMark_Array = PageBookmarks::read(platform::Preferences::standard());
    panel->myTableView_outlet->reloadData();
}

void PageBookmarksView::close() {
    m_reader.bookMarkViewOnTop = 0;
    // Hides the panel only when builtBookmarksPanel returns one; a null result leaves nothing to
    // hide.
    if (PageBookmarksPanel *panel = m_reader.m_menus->builtBookmarksPanel())
        panel->hide();
    // Clears the chosen bottom option, so the next tap on option 5 opens the panel again instead
    // of toggling it shut.
    m_reader.bottomSelectedValue = -1;
}

void PageBookmarksView::deleteRow(int row) {
    QList<PageBookmark> &shown = m_reader.bookMark_Array;
    // A row outside the shown copy is ignored.
    if (row < 0 || row >= shown.size())
        return;
    // The entry shown in that row goes, found by its values, wherever it now is in the store.
    if (!PageBookmarks::remove(platform::Preferences::standard(), shown.at(row)))
        platform::log(QStringLiteral("The bookmark of page %1 was no longer stored").arg(shown.at(row).page));
    // The rows are read again whether or not the removal found the entry, so row numbers and the
    // delete buttons' tags match the store.
    shown = PageBookmarks::read(platform::Preferences::standard());
    m_reader.m_menus->bookmarksPanel()->myTableView_outlet->reloadData();
}

int PageBookmarksView::rowCount() const {
    return int(m_reader.bookMark_Array.size());
}

platform::TableViewCell *PageBookmarksView::cell(platform::TableView *list, int row) {
    auto *cell = static_cast<BookMarkCell1 *>(
        list->dequeueReusableCellWithIdentifier(QStringLiteral("BookMarkCell1")));
    if (!cell) {
        cell = new BookMarkCell1;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor(195, 196, 199));
        QPushButton *button = cell->deleteButton_Outlet;
        ReadControllerTarvel *reader = &m_reader;
        // Connected only when the cell is made. A reused cell keeps this connection, and its
        // button's tag is set again each time the cell is filled.
        QObject::connect(button, &QPushButton::clicked, reader,
                         [reader, button] { reader->deleteBookMarkedIcon(button); });
    }
    const PageBookmark &bookmark = m_reader.bookMark_Array.at(row);
    // The tag carries this row's index to deleteBookMarkedIcon. It is reset on every fill, because
    // a reused cell may have shown a different row before.
    platform::setViewTag(cell->deleteButton_Outlet, row);
    cell->surahName_outlet->setText(bookmark.surah);
    cell->surahPage_outlet->setText(bookmark.page);
    return cell;
}

int PageBookmarksView::rowHeight() const {
    return platform::Device::pick(platform::look::kRowHeight, 70);
}

void PageBookmarksView::open(int row) {
    ReadControllerTarvel &r = m_reader;
    if (row < 0 || row >= r.bookMark_Array.size())
        return;
    // Copied, so its values stay whole whatever the calls below do to bookMark_Array.
    const PageBookmark bookmark = r.bookMark_Array.at(row);
    r.RemoveAllSubviews();
    // The stored page text is turned into a number and passed through clampPage before the page is
    // loaded.
    r.pageNumber = clampPage(ReadControllerTarvel::integerOf(bookmark.page));
    // While audio is playing, playback restarts from index 0 of the newly chosen page.
    if (r.isPlayerPlaying()) {
        r.SelectedIndex = 0;
        r.PlayAudioOfArrayIndex(0);
    }
    r.LoadAndSetQuranText();
}
