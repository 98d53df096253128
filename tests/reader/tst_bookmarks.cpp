// Page bookmarks on the screen: adding (and the duplicate), the list newest first, a page where
// one surah ends taking the earlier surah's name, deleting the entry of the row pressed (by its
// values), opening a bookmarked page, and a stored value that is not a list.
#include "platform/Alert.h"
#include "platform/HttpClient.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/TableView.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include "reader/BookMarkCell1.h"
#include "ui_ReadControllerTarvel.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using platform::Preferences;

// Each private slot is one test; Qt runs initTestCase once, then init and cleanup around every
// other slot, so all tests share one documents folder and each starts from a reset one.
class BookmarksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

    // Reads the "bookMarkArray" preference in stored order and renders each entry's map as "page
    // surah", the same form rows() builds, so the store and the screen compare directly.
    static QStringList stored() {
        QStringList list;
        for (const QVariant &v : Preferences::standard().array("bookMarkArray"))
            list << v.toMap().value("page").toString() + " " + v.toMap().value("surah").toString();
        return list;
    }
    // Builds one "page name" string per row of section 0 from the labels of the bookmark cells,
    // the visible counterpart of stored().
    static QStringList rows(ReadControllerTarvel *reader) {
        QStringList list;
        platform::TableView *table = reader->outlets()->myTableView_outlet;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<BookMarkCell1 *>(table->cellForRowAtIndexPath({0, row}));
            list << cell->surahPage_outlet->text() + " " + cell->surahName_outlet->text();
        }
        return list;
    }
    // Gives null when the row has no BookMarkCell1, so a missing row fails the click rather than
    // pressing another row's button.
    static QPushButton *deleteButton(ReadControllerTarvel *reader, int row) {
        auto *cell = qobject_cast<BookMarkCell1 *>(
            reader->outlets()->myTableView_outlet->cellForRowAtIndexPath({0, row}));
        return cell ? cell->deleteButton_Outlet : nullptr;
    }
    // Calls the bookmark action directly after setting pageNumber, without turning the page, so a
    // page can be bookmarked without its fonts installed. The surah name stored follows that
    // number: page 10 stores البقرة. The page shown is unchanged, which is why later tests set
    // pageNumber back to 2 before opening menus.
    static void bookmarkPage(ReadControllerTarvel *reader, int page) {
        reader->pageNumber = page;
        reader->bookMark_Action(reader->outlets()->bookMarkBtn_outlet);
    }

private slots:
    // Font files for 2, 10 and 604 are made once per program; init installs only 2 and 10, and the
    // tests that open page 604 install its font themselves.
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 10, 604}));
    }
    // The reset clears preferences and alerts, so every test starts with no "bookMarkArray" entry
    // (addAndDuplicate checks this first).
    void init() {
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 10}));
    }
    // Lifts the forced reachability so the next test's reset starts from the normal state.
    void cleanup() { platform::Reachability::unforce(); }

    void addAndDuplicate() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        QVERIFY(!Preferences::standard().contains("bookMarkArray"));
        QTest::mouseClick(screen.reader->outlets()->bookMarkBtn_outlet, Qt::LeftButton);
        // One press on page 2 stores exactly one entry, named for the surah the page lies in.
        QCOMPARE(stored(), QStringList{"2 البقرة"});
        QCOMPARE(platform::Alert::shown().last().title, QStringLiteral("Kalevo"));
        QCOMPARE(platform::Alert::shown().last().message,
                 QStringLiteral("Page and Surah has been book marked sucesfully."));
        QCOMPARE(platform::Alert::shown().last().button, QStringLiteral("ok"));
        // A second press on the same page changes only the alert's message; the store still holds
        // the single entry.
        QTest::mouseClick(screen.reader->outlets()->bookMarkBtn_outlet, Qt::LeftButton);
        QCOMPARE(platform::Alert::shown().last().message,
                 QStringLiteral("You have already book marked this page."));
        QCOMPARE(stored(), QStringList{"2 البقرة"});
    }

    // Newest first; a page shared by two surahs carries the earlier one's name.
    void listOrder() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        for (int page : {50, 10, 300, 106})
            bookmarkPage(screen.reader, page);
        // Opened directly rather than through the menus: the view covers the whole reader and
        // bookMarkViewOnTop reads 1.
        screen.reader->AddBookMarksView();
        QCOMPARE(screen.reader->bookMarkViewOnTop, 1);
        QCOMPARE(screen.reader->outlets()->bookmarksChooseView_outlet->geometry(), screen.reader->rect());
        // Added as 50, 10, 300, 106 and shown reversed: 106, 300, 10, 50.
        QCOMPARE(rows(screen.reader), (QStringList{"106 النساء", "300 الكهف", "10 البقرة", "50 آل عمران"}));
        QCOMPARE(screen.reader->outlets()->myTableView_outlet->rectForRowAtIndexPath({0, 0}).height(), 52);
    }

    // The delete button of a row deletes that row's entry, even when the stored list has
    // changed since the list was shown; later rows get their new positions.
    void deleteTheRowPressed() {
        // After the three adds the store holds 300, 10, 50. Row 1 ("10") is deleted, leaving 300,
        // 50; row 1 again removes 50. Then 604 is added behind the open list, so the store is 604,
        // 300 while the list still shows only 300 at row 0. Pressing row 0 must remove 300,
        // matched by its values, not 604, which now sits at index 0 of the store.
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        for (int page : {50, 10, 300})
            bookmarkPage(screen.reader, page);
        screen.reader->AddBookMarksView();
        QTest::mouseClick(deleteButton(screen.reader, 1), Qt::LeftButton);
        QCOMPARE(stored(), (QStringList{"300 الكهف", "50 آل عمران"}));
        QCOMPARE(rows(screen.reader), (QStringList{"300 الكهف", "50 آل عمران"}));
        QTest::mouseClick(deleteButton(screen.reader, 1), Qt::LeftButton);
        QCOMPARE(stored(), QStringList{"300 الكهف"});

        // Another entry arrives in the store behind the open list.
        bookmarkPage(screen.reader, 604);
        QCOMPARE(stored(), (QStringList{"604 الإخلاص", "300 الكهف"}));
        QCOMPARE(rows(screen.reader), QStringList{"300 الكهف"});
        QTest::mouseClick(deleteButton(screen.reader, 0), Qt::LeftButton);
        QCOMPARE(stored(), QStringList{"604 الإخلاص"});
    }

    // Picking a row opens that page and closes the panel; the option then needs one press to
    // reset before it opens again.
    void openABookmarkedPage() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        bookmarkPage(reader, 10);
        // Puts the reader back on page 2, since bookmarkPage moved pageNumber to 10 without
        // showing that page.
        reader->pageNumber = 2;
        reader->AddMenuView_Animation();
        QTest::mouseClick(reader->outlets()->bottomOptionBtn5, Qt::LeftButton);
        // Option 5 opens the bookmark list and records itself as the selected option.
        QCOMPARE(reader->bottomSelectedValue, 5);
        auto *cell = reader->outlets()->myTableView_outlet->cellForRowAtIndexPath({0, 0});
        QTest::mouseClick(qobject_cast<BookMarkCell1 *>(cell)->surahName_outlet, Qt::LeftButton);
        QCOMPARE(reader->pageNumber, 10);
        QVERIFY(readertest::waitForPage(reader, 10));
        QCOMPARE(reader->bookMarkViewOnTop, 0);
        QVERIFY(!reader->outlets()->bookmarksChooseView_outlet->isVisible());
        // Picking a row closes the panel but leaves option 5 selected, so the next press (231)
        // only clears it and the one after (233) opens the list again.
        QCOMPARE(reader->bottomSelectedValue, 5);
        QTest::mouseClick(reader->outlets()->bottomOptionBtn5, Qt::LeftButton);
        QVERIFY(!reader->outlets()->bookmarksChooseView_outlet->isVisible());
        QTest::mouseClick(reader->outlets()->bottomOptionBtn5, Qt::LeftButton);
        QVERIFY(reader->outlets()->bookmarksChooseView_outlet->isVisible());
        // Closing the panel through its action clears both the selected option (to -1) and the
        // on-top flag.
        reader->removeBookMarkView_Action(nullptr);
        QCOMPARE(reader->bottomSelectedValue, -1);
        QCOMPARE(reader->bookMarkViewOnTop, 0);
    }

    // A long list scrolls under a drag that starts on a row or on its delete button, opening and
    // deleting nothing; a tap on a row then opens its page. Rows and delete buttons are large
    // enough for a finger.
    void longListScrollsByADrag_data() {
        QTest::addColumn<bool>("fromDeleteButton");
        QTest::newRow("from a row") << false;
        QTest::newRow("from a delete button") << true;
    }
    void longListScrollsByADrag() {
        QFETCH(bool, fromDeleteButton);
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        // Thirty entries, pages 10 to 39, give a list longer than the table, so it can scroll.
        for (int page = 10; page < 40; ++page)
            bookmarkPage(reader, page);
        // The confirmations of the setting-up are put away (each would take a tap on its button).
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top))
                box->done(0);
        // Boxes parented to the reader's window are closed as well as top-level ones; the wait
        // below holds until none is left visible.
        for (QWidget *child : reader->window()->findChildren<QMessageBox *>())
            static_cast<QMessageBox *>(child)->done(0);
        QTRY_VERIFY(reader->window()->findChildren<QMessageBox *>().isEmpty() ||
                    !reader->window()->findChild<QMessageBox *>()->isVisible());
        reader->pageNumber = 2;
        reader->AddMenuView_Animation();
        QTest::mouseClick(reader->outlets()->bottomOptionBtn5, Qt::LeftButton);
        platform::TableView *table = reader->outlets()->myTableView_outlet;
        // Retried because the list and its cells may appear only after the menu has finished
        // showing them.
        QTRY_VERIFY(table->isVisible() && !table->visibleCells().isEmpty());
        for (platform::TableViewCell *cell : table->visibleCells()) {
            // 44 is the smallest height and width accepted for a finger target, both for rows and
            // for the delete buttons.
            QVERIFY(cell->height() >= 44);
            QPushButton *remove = qobject_cast<BookMarkCell1 *>(cell)->deleteButton_Outlet;
            QVERIFY(remove->width() >= 44 && remove->height() >= 44);
            QVERIFY(!platform::look::lookKind(remove).isEmpty());
        }
        // The drag starts on row 1, either on its name label or on its delete button, chosen by
        // the data row.
        auto *first = qobject_cast<BookMarkCell1 *>(table->cellForRowAtIndexPath({0, 1}));
        QWidget *start = fromDeleteButton ? static_cast<QWidget *>(first->deleteButton_Outlet)
                                          : static_cast<QWidget *>(first->surahName_outlet);
        QWidget *window = table->window();
        const QPoint from = start->mapTo(window, start->rect().center());
        // A 200-pixel upward drag through the window. An offset past 100 proves the list scrolled,
        // while an unchanged count, page and open panel prove nothing was deleted or opened.
        testsupport::dragAcross(window, from, from - QPoint(0, 200));
        QVERIFY(testsupport::waitForScrollRest(table));
        QVERIFY(table->contentOffset().y() > 100);
        QCOMPARE(stored().size(), 30);
        QCOMPARE(reader->pageNumber, 2);
        QVERIFY(reader->outlets()->bookmarksChooseView_outlet->isVisible());

        // The row now in the list's middle opens its page.
        const QPoint middle = table->viewport()->mapTo(window, table->viewport()->rect().center());
        // Finds the cell whose rectangle, in window coordinates, contains the viewport's centre;
        // its page label says which page the tap must open.
        BookMarkCell1 *tapped = nullptr;
        for (platform::TableViewCell *cell : table->visibleCells())
            if (QRect(cell->mapTo(window, QPoint()), cell->size()).contains(middle))
                tapped = qobject_cast<BookMarkCell1 *>(cell);
        QVERIFY(tapped);
        const int page = tapped->surahPage_outlet->text().toInt();
        QVERIFY(page >= 10 && page < 40);
        // Sent through the window handle so the click reaches whatever widget lies under that
        // point, as a finger would. The page change and the panel closing are awaited with QTRY.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, middle - QPoint(60, 0));
        QTRY_COMPARE(reader->pageNumber, page);
        QTRY_VERIFY(!reader->outlets()->bookmarksChooseView_outlet->isVisible());
        QCOMPARE(stored().size(), 30);
    }

    // A stored page out of range opens the nearest page there is.
    void storedPageOutOfRange() {
        // The only stored entry names page 9000. Selecting it clamps to the last page, 604, whose
        // juz label is the thirtieth.
        Preferences::standard().setArray("bookMarkArray", {QVariantMap{{"page", "9000"}, {"surah", "?"}}});
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        screen.reader->AddBookMarksView();
        screen.reader->tableView_didSelectRowAtIndexPath(screen.reader->outlets()->myTableView_outlet,
                                                         {0, 0});
        QCOMPARE(screen.reader->pageNumber, 604);
        QCOMPARE(screen.reader->outlets()->juzzTopLabel_outlet->text(), QStringLiteral("الجزء الثلاثون"));
    }

    // A stored page too large for a page number opens the last page; it does not wrap round to a
    // small page (2^32 + 4 is not page 4).
    void hugeStoredPage_data() {
        // 4294967300 would become 4 and 4294967297 would become 1 if cut to 32 bits; the last two
        // rows overflow a 64-bit number or go past it. Every row must open page 604.
        QTest::addColumn<QString>("stored");
        QTest::newRow("2^32 + 4") << "4294967300";
        QTest::newRow("2^32 + 1") << "4294967297";
        QTest::newRow("largest 64-bit number") << "9223372036854775807";
        QTest::newRow("past every number") << "99999999999999999999999";
    }
    void hugeStoredPage() {
        QFETCH(QString, stored);
        // This test waits for page 604 to be laid out, so its font must be present.
        QVERIFY(readertest::installPageFonts({604}));
        Preferences::standard().setArray("bookMarkArray", {QVariantMap{{"page", stored}, {"surah", "?"}}});
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        // The menus and the list are reached by real clicks on the shown window, as in the user's
        // path, not by calling the controller.
        QVERIFY(readertest::showMenus(screen.reader));
        readertest::clickAt(screen.reader->outlets()->bottomOptionBtn5);
        auto *cell = qobject_cast<BookMarkCell1 *>(
            screen.reader->outlets()->myTableView_outlet->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell && cell->isVisible());
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, cell->surahName_outlet, 604));
        QCOMPARE(screen.reader->outlets()->juzzTopLabel_outlet->text(), QStringLiteral("الجزء الثلاثون"));
    }

    // What the store and the preferences hold is shown as it is, never read as markup.
    void storedTextShownAsItIs() {
        QVERIFY(readertest::installPageFonts({604}));
        // Markup in the surah name and page; every label that shows stored text must use
        // plain-text format and show the string unchanged.
        const QString surah = QStringLiteral("<b>bold</b> <img src=\"x.png\">");
        Preferences::standard().setArray("bookMarkArray",
                                         {QVariantMap{{"page", "<i>604</i>"}, {"surah", surah}}});
        readertest::Screen screen = readertest::openReader(604);
        QVERIFY(readertest::waitForPage(screen.reader, 604));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        for (QLabel *title : {ui->surahTopLabel_outlet, ui->juzzTopLabel_outlet})
            QCOMPARE(title->textFormat(), Qt::PlainText);
        platform::TableView *page = ui->myQuranTable_outlet;
        for (int section = 0; section < page->numberOfSections(); ++section) {
            // Each section header of the page table carries a label named "bannerTitle"; its
            // absence fails the test.
            QLabel *banner = page->headerViewForSection(section)->findChild<QLabel *>("bannerTitle");
            QVERIFY(banner);
            QCOMPARE(banner->textFormat(), Qt::PlainText);
        }
        QVERIFY(readertest::showMenus(screen.reader));
        readertest::clickAt(ui->bottomOptionBtn5);
        auto *cell = qobject_cast<BookMarkCell1 *>(ui->myTableView_outlet->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell && cell->isVisible());
        QCOMPARE(cell->surahName_outlet->textFormat(), Qt::PlainText);
        QCOMPARE(cell->surahPage_outlet->textFormat(), Qt::PlainText);
        QCOMPARE(cell->surahName_outlet->text(), surah);
        QCOMPARE(cell->surahPage_outlet->text(), QStringLiteral("<i>604</i>"));
        // Writes a picture of the window for inspection; it fails only when the file cannot be
        // written.
        QVERIFY(readertest::render(screen.stack.get(), "reader_bookmarks"));
    }

    // A stored value that is not a list shows as no bookmarks and is kept until the next add.
    void storedValueNotAList() {
        // A map is stored where a list of entries is expected.
        Preferences::standard().setDictionary("bookMarkArray", {{"page", "3"}});
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        screen.reader->AddBookMarksView();
        QCOMPARE(rows(screen.reader), QStringList{});
        // Opening the list shows no rows and leaves the stored map as it was.
        QCOMPARE(Preferences::standard().object("bookMarkArray").toMap().value("page"), QVariant("3"));
        bookmarkPage(screen.reader, 10);
        // The first add replaces the map with a list holding just the new entry.
        QCOMPARE(stored(), QStringList{"10 البقرة"});
    }
};

// Creates the application object and runs the slots in declaration order; since the Q_OBJECT class
// is declared in this source file, its moc output is included below.
QTEST_MAIN(BookmarksTest)
#include "tst_bookmarks.moc"
