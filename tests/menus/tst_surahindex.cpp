// The surah index driven by clicks at the widgets' visible centres: the grid on a phone and a
// tablet, a surah opening the surah reader, and the settings panel with each of its buttons.
#include "MenusHome.h"

#include "menus/BookMarkViewController.h"
#include "menus/ListViewController.h"
#include "menus/ViewController.h"
#include "menus/aboutuscontroller.h"
#include "plan/SchedulerController.h"
#include "platform/Alert.h"
#include "platform/Image.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "platform/PostComposer.h"
#include "platform/ViewStyle.h"
#include "readers/ReadQuranController.h"
#include "tools/peers/peerserver.h"
#include "ui_BookMarkViewController.h"
#include "ui_ListViewController.h"
#include "ui_SchedulerController.h"
#include "ui_ViewController.h"
#include "ui_aboutuscontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using menustest::MenusHome;
using testsupport::renderWindow;

namespace {

// The surah numbers of a grid row, as its buttons carry them, from right to left on screen.
QList<int> rowSurahs(platform::TableViewCell *cell) {
    // Only direct children are taken, so buttons nested deeper in the cell are not counted.
    // Sorting by x from largest to smallest puts the rightmost button first, and each button's
    // view tag gives its surah number.
    auto buttons = cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() > b->x(); });
    QList<int> surahs;
    for (QAbstractButton *button : buttons)
        surahs << platform::viewTag(button);
    return surahs;
}

// Row r holds perRow·r + 1 up to perRow·(r + 1), stopping at 114. Example: row 37 with three per
// row gives 112, 113, 114, and row 56 with two per row gives 113, 114.
QList<int> expectedRow(int row, int perRow) {
    QList<int> surahs;
    for (int i = 1; i <= perRow && perRow * row + i <= 114; ++i)
        surahs << perRow * row + i;
    return surahs;
}

// Looks through the top-level widgets for a composer that is visible. It gives null while none is,
// so callers can wait for one to appear or confirm none did.
platform::PostComposer *shownComposer() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *composer = qobject_cast<platform::PostComposer *>(widget);
            composer && composer->isVisible())
            return composer;
    return nullptr;
}

} // namespace

// Every test builds its own MenusHome. The verse store and log capture last the whole run, and
// cleanup() undoes the handlers, settings and animation speed a test may have changed.
class SurahIndexTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;

    // The index, shown and still.
    ViewController *openIndex(MenusHome &home) {
        // The screen is pushed first and then waited for. A window that is not exposed, or a
        // screen that does not reach the top, gives null, and the caller's QVERIFY stops there.
        auto *index = home.push(new ViewController);
        if (!testsupport::waitForWindow(home.window()) || !home.waitForTop<ViewController>())
            return nullptr;
        return index;
    }

    // Scrolls the grid to the surah's row and gives its button.
    static QAbstractButton *showSurah(ViewController *index, int surah) {
        // Example: surah 18 on a phone, with two per row, gives (18 - 1) / 2 = 8, the ninth row.
        // The scroll is not animated, so the row's cell exists by the time surahButton asks for
        // it.
        const int row = (surah - 1) / ViewController::surahsPerRow();
        index->outlets()->surahNameAndVersis_Table->scrollToRowAtIndexPath(
            {0, row}, platform::TableView::ScrollPosition::Middle, false);
        return index->surahButton(surah);
    }

    // A non-empty result from tap means the tap did not happen, so the panel is not waited for.
    // Otherwise the wait ends once the panel is open, fully in at x 0, and the screen takes clicks
    // again. It returns false if that never happens in time.
    bool openPanel(ViewController *index) {
        if (!testsupport::tap(index->outlets()->settingsBtn).isEmpty())
            return false;
        return QTest::qWaitFor([&] {
            return index->panelPlace() == ViewController::PanelPlace::Open &&
                   index->outlets()->settingsView->x() == 0 &&
                   !index->testAttribute(Qt::WA_TransparentForMouseEvents);
        });
    }

private slots:
    // The grid checks depend on exactly 114 surah names. Log capture starts here so that rate()
    // can read what the rate button logs.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->surahNamesArray.size(), 114);
        platform::LocalNotificationCenter::shared()->reload();
        platform::startLogCapture();
    }
    void cleanupTestCase() {
        m_store.reset();
        platform::Reachability::unforce();
    }
    // Runs after every test, so alerts, the address handler, store settings and animation speed
    // set by one test do not reach the next.
    void cleanup() {
        platform::Alert::clearRecords();
        platform::UrlOpener::setHandler({});
        platform::Config::set(QStringLiteral("StoreAppId"), QString());
        platform::Config::set(QStringLiteral("StoreHost"), QString());
        platform::Animation::setSpeedFactor(1.0);
    }

    // 114 surahs make 57 rows of two on a phone and 38 rows of three on a tablet. The image names
    // take the surah number, for example "7.png" on a phone and "7Pad.png" on a tablet.
    void grid_data() {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<QString>("imageFormat");
        QTest::newRow("phone") << false << 57 << 200 << "%1.png";
        QTest::newRow("tablet") << true << 38 << 308 << "%1Pad.png";
    }
    // Every surah once, in rows of two (phone) or three (tablet), the first of a row on the
    // right, each button showing its own image; every button reachable by a click.
    void grid() {
        QFETCH(bool, tablet);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        QFETCH(QString, imageFormat);
        MenusHome home(tablet);
        ViewController *index = openIndex(home);
        QVERIFY(index);
        platform::TableView *table = index->outlets()->surahNameAndVersis_Table;
        QCOMPARE(table->numberOfRowsInSection(0), rows);
        const int perRow = tablet ? 3 : 2;
        // Only the rows near the sight have cells: each row is brought into sight first.
        for (int row = 0; row < rows; ++row) {
            // Each row is scrolled to before its cell is asked for, since cells exist only for
            // rows near the sight.
            table->scrollToRowAtIndexPath({0, row}, platform::TableView::ScrollPosition::Middle, false);
            platform::TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            QVERIFY(cell);
            QCOMPARE(cell->height(), rowHeight);
            QCOMPARE(rowSurahs(cell), expectedRow(row, perRow));
        }
        // The last row is full on both devices: 113 and 114 on a phone, 112 to 114 on a tablet.
        const QList<int> lastRow = tablet ? QList<int>{112, 113, 114} : QList<int>{113, 114};
        QCOMPARE(rowSurahs(table->cellForRowAtIndexPath({0, rows - 1})), lastRow);
        // Each surah's button must carry its own image name, and an image of that name must load.
        for (int surah = 1; surah <= 114; ++surah) {
            table->scrollToRowAtIndexPath({0, (surah - 1) / perRow},
                                          platform::TableView::ScrollPosition::Middle, false);
            QAbstractButton *button = index->surahButton(surah);
            QVERIFY(button);
            QCOMPARE(platform::Image::buttonImageName(button), imageFormat.arg(surah));
            QVERIFY2(!platform::Image::named(imageFormat.arg(surah)).isNull(), "drawn into the bundle");
            // Inside the window: nothing cut off at either side.
            const QRect inWindow(button->mapTo(home.window(), QPoint(0, 0)), button->size());
            QVERIFY2(home.window()->rect().contains(QRect(inWindow.x(), 60, inWindow.width(), 1)),
                     qPrintable(QStringLiteral("surah %1 at %2").arg(surah).arg(inWindow.x())));
        }
        // Pictures are taken at the top of the grid and again after scrolling to surah 114, its
        // end.
        QVERIFY(!renderWindow(home.window(), tablet ? "surah-index-tablet" : "surah-index").isEmpty());
        showSurah(index, 114);
        QVERIFY(
            !renderWindow(home.window(), tablet ? "surah-index-tablet-end" : "surah-index-end").isEmpty());
        VERIFY_BUTTONS_REACHABLE(home.window());
    }

    // A cell that served one row and then another shows the buttons of the new row only.
    void reusedCellsShowTheirNewRow() {
        // Starts as a phone and keeps the cells on show. The idiom is then switched to tablet and
        // the list reloaded, which gives 38 rows.
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        platform::TableView *table = index->outlets()->surahNameAndVersis_Table;
        const QList<platform::TableViewCell *> before = table->visibleCells();
        platform::Config::set(QStringLiteral("Idiom"), QStringLiteral("tablet"));
        table->reloadData();
        QCOMPARE(table->numberOfRowsInSection(0), 38);
        for (int row = 0; row < 38; ++row) {
            table->scrollToRowAtIndexPath({0, row}, platform::TableView::ScrollPosition::Middle, false);
            platform::TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            QVERIFY(cell);
            // Row 0's cell must be one of the phone's cells, yet show three tablet numbers and
            // none of its old ones.
            if (row == 0)
                QVERIFY(before.contains(cell)); // reused, not new
            QCOMPARE(rowSurahs(cell), expectedRow(row, 3));
        }
    }

    // A surah list that does not fill the last row still shows every surah.
    void partialLastRow() {
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        // Dropping the last name leaves 113 surahs. That rounds up to 57 rows on a phone, and the
        // last row, at index 56, holds surah 113 alone, so no button exists for 114.
        index->surahNamesArray.removeLast();
        platform::TableView *table = index->outlets()->surahNameAndVersis_Table;
        table->reloadData();
        QCOMPARE(table->numberOfRowsInSection(0), 57);
        table->scrollToRowAtIndexPath({0, 56}, platform::TableView::ScrollPosition::Bottom, false);
        QVERIFY(table->cellForRowAtIndexPath({0, 56}));
        QCOMPARE(rowSurahs(table->cellForRowAtIndexPath({0, 56})), QList<int>{113});
        QVERIFY(!index->surahButton(114));
    }

    // The first surah, surah 18, which sits on the left of the ninth row on a phone, and the last
    // surah.
    void tapOpensReader_data() {
        QTest::addColumn<int>("surah");
        QTest::newRow("first") << 1;
        QTest::newRow("left of row 9") << 18;
        QTest::newRow("last") << 114;
    }
    void tapOpensReader() {
        QFETCH(int, surah);
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        // SelectedSurah is zeroed first, so the later comparison proves the tap set it.
        DataManagerHey::DataManagerSharedInstance()->SelectedSurah = 0;
        QAbstractButton *button = showSurah(index, surah);
        QVERIFY(button);
        TAP_CENTRE(button);
        // The busy indicator is up until the reader is pushed, keeping further taps off.
        QVERIFY(platform::ProgressOverlay::isShown(index));
        auto *reader = home.waitForTop<ReadQuranController>();
        QVERIFY(reader);
        QCOMPARE(reader->surahtapped, surah);
        QCOMPARE(reader->swipeValue1122, 0);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->SelectedSurah, surah);
        // Three screens on the stack: the home, the index and the reader.
        QCOMPARE(home.stack()->viewControllers().size(), 3);
        // The busy indicator is waited for, since it goes away only after the push.
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(index));
    }

    // Open, close, and each button of the panel doing its job.
    void settingsPanel() {
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        Ui::ViewController *ui = index->outlets();
        QCOMPARE(ui->settingsView->x(), index->width()); // closed: just beyond the right edge
        // While closed, no visible part of the panel lies over the screen.
        QVERIFY(!ui->settingsView->visibleRegion().intersects(index->rect()));

        TAP_CENTRE(ui->settingsBtn);
        // The screen takes no taps while the panel slides in, over 0.4 s.
        QVERIFY(index->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The slide asks the animation layer for 0.4 seconds.
        QCOMPARE(platform::Animation::lastRequestedDuration(), 0.4);
        QTRY_COMPARE(ui->settingsView->x(), 0);
        QTRY_VERIFY(!index->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!renderWindow(home.window(), "surah-index-panel").isEmpty());
        VERIFY_BUTTONS_REACHABLE(ui->settingsView);
        // The share button carries view tag 2, the tag share() shows that the share handler needs.
        QCOMPARE(platform::viewTag(ui->shareBtn), 2);

        // Exit slides the panel back out to the right edge.
        TAP_CENTRE(ui->exitBtn);
        QTRY_COMPARE(ui->settingsView->x(), index->width());

        // Saved verses: the panel slides away to the left, then the list is pushed; back
        // shows the panel closed again.
        QVERIFY(openPanel(index));
        TAP_CENTRE(ui->savedVersesBtn);
        auto *list = home.waitForTop<BookMarkViewController>();
        QVERIFY(list);
        // Once the list is pushed, the panel sits one full width to the left of the screen.
        QCOMPARE(ui->settingsView->x(), -ui->settingsView->width());
        TAP_CENTRE(list->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QCOMPARE(index->panelPlace(), ViewController::PanelPlace::Closed);
        QCOMPARE(ui->settingsView->x(), index->width());

        // Plan set-up.
        QVERIFY(openPanel(index));
        TAP_CENTRE(ui->planBtn);
        auto *plan = home.waitForTop<SchedulerController>();
        QVERIFY(plan);
        TAP_CENTRE(plan->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QCOMPARE(ui->settingsView->x(), index->width());

        // About page and application list: each opens and comes back (their services are
        // tested with their screens; here nothing answers).
        const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(peers::PeerServer::refusedPort());
        platform::Config::set(QStringLiteral("AboutPageHost"), nowhere);
        platform::Config::set(QStringLiteral("AppListHost"), nowhere);
        QVERIFY(openPanel(index));
        TAP_CENTRE(ui->aboutus);
        auto *about = home.waitForTop<aboutuscontroller>();
        QVERIFY(about);
        TAP_CENTRE(about->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QVERIFY(openPanel(index));
        TAP_CENTRE(ui->appListBtn);
        auto *appList = home.waitForTop<ListViewController>();
        QVERIFY(appList);
        TAP_CENTRE(appList->outlets()->backBtn);
        QVERIFY(home.waitForTop<ViewController>());
        QCOMPARE(ui->settingsView->x(), index->width());
        // The hosts are cleared here because cleanup() does not reset them.
        platform::Config::set(QStringLiteral("AboutPageHost"), QString());
        platform::Config::set(QStringLiteral("AppListHost"), QString());
        QCOMPARE(home.top(), index);
    }

    // Rate: with no store identifier nothing is opened, and the log says why; with one, the
    // store page is handed to the address opener.
    void rate() {
        // The handler records each address it is given and reports it as opened, so nothing leaves
        // the test.
        QList<QUrl> opened;
        platform::UrlOpener::setHandler([&](const QUrl &url) {
            opened << url;
            return true;
        });
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        QVERIFY(openPanel(index));
        // Taking the captured log first empties it, so the filter sees only what this tap logs.
        platform::takeCapturedLog();
        TAP_CENTRE(index->outlets()->rateBtn);
        QVERIFY(opened.isEmpty());
        QVERIFY(!platform::takeCapturedLog()
                     .filter(QStringLiteral("no store identifier is configured"))
                     .isEmpty());

        platform::Config::set(QStringLiteral("StoreAppId"), QStringLiteral("123456789"));
        platform::Config::set(QStringLiteral("StoreHost"), QStringLiteral("apps.example.org"));
        TAP_CENTRE(index->outlets()->rateBtn);
        // Once the identifier and host are set, one tap hands over exactly one address, built from
        // the host and the identifier.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(), QStringLiteral("itms-apps://apps.example.org/app/id123456789"));
    }

    // Versions 12 and 7.1 build the address on StoreHost. Version 6.1 uses StoreLegacyHost with a
    // review path and the identifier as a query value. An empty identifier, or one carrying a
    // query, fragment or path, gives an empty address.
    void storePageURL_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("url");
        QTest::newRow("recent system") << "12"
                                       << "42"
                                       << "itms-apps://store.example/app/id42";
        QTest::newRow("7.1") << "7.1"
                             << "42"
                             << "itms-apps://store.example/app/id42";
        QTest::newRow("6.1: earlier host") << "6.1"
                                           << "42"
                                           << "itms-apps://old.example/WebObjects/MZStore.woa/wa/"
                                              "viewContentsUserReviews?type=Purple+Software&id=42";
        QTest::newRow("no identifier") << "12"
                                       << ""
                                       << "";
        QTest::newRow("identifier with more address") << "12"
                                                      << "42?x=1#y"
                                                      << "";
        QTest::newRow("identifier with a path") << "6"
                                                << "../42"
                                                << "";
    }
    void storePageURL() {
        QFETCH(QString, version);
        QFETCH(QString, identifier);
        QFETCH(QString, url);
        platform::Config::set(QStringLiteral("StoreHost"), QStringLiteral("store.example"));
        platform::Config::set(QStringLiteral("StoreLegacyHost"), QStringLiteral("old.example"));
        platform::Config::set(QStringLiteral("StoreAppId"), identifier);
        // FullyEncoded makes the comparison against the percent-encoded text.
        QCOMPARE(ViewController::storePageURL(version).toString(QUrl::FullyEncoded), url);
        // Only the legacy host is reset here; cleanup() clears the identifier and the host.
        platform::Config::set(QStringLiteral("StoreLegacyHost"), QString());
    }

    // Share: the stand-in composer shows the text and the picture; it can only be cancelled,
    // which says so. A post is never reported that did not happen.
    void share() {
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        QVERIFY(openPanel(index));
        TAP_CENTRE(index->outlets()->shareBtn);
        platform::PostComposer *composer = nullptr;
        // The condition assigns composer, so the loop ends holding the first visible composer.
        QTRY_VERIFY((composer = shownComposer()) != nullptr);
        QVERIFY(testsupport::waitForWindow(composer));
        QCOMPARE(composer->initialText(), QStringLiteral("Kalevo"));
        QVERIFY(composer->hasImage());
        QVERIFY(!renderWindow(composer, "share-composer").isEmpty());
        VERIFY_BUTTONS_REACHABLE(composer);
        // The composer must show exactly one button, Cancel.
        QCOMPARE(testsupport::visibleButtonCount(composer), 1); // Cancel, nothing else

        // A QPointer turns null once the composer is deleted, so the wait below ends only after it
        // is gone.
        QPointer<platform::PostComposer> guarded(composer);
        TAP_CENTRE(composer->cancelButton());
        QTRY_VERIFY(!guarded);
        QTRY_COMPARE(platform::Alert::shown().size(), 1);
        const platform::Alert::Record alert = platform::Alert::shown().first();
        QCOMPARE(alert.title, QStringLiteral("Cancelled"));
        QCOMPARE(alert.message, QStringLiteral("You Cancelled posting the Tweet."));
        QCOMPARE(alert.button, QStringLiteral("Dismiss"));
        QVERIFY(!renderWindow(home.window(), "share-cancelled").isEmpty());
        // An empty result means the Dismiss button was found and tapped.
        QVERIFY(testsupport::tapDialogButton(QStringLiteral("Dismiss")).isEmpty());

        // Escape (or closing its window) cancels too.
        TAP_CENTRE(index->outlets()->shareBtn);
        QTRY_VERIFY((composer = shownComposer()) != nullptr);
        QVERIFY(testsupport::waitForWindow(composer));
        guarded = composer;
        testsupport::pressKey(composer, Qt::Key_Escape);
        QTRY_VERIFY(!guarded);
        // Records are cleared only in cleanup(), so the second cancel makes two, and both must say
        // "Cancelled".
        QTRY_COMPARE(platform::Alert::shown().size(), 2);
        for (const platform::Alert::Record &shown : platform::Alert::shown())
            QCOMPARE(shown.title, QStringLiteral("Cancelled"));
        QVERIFY(testsupport::tapDialogButton(QStringLiteral("Dismiss")).isEmpty());

        // Only the share button tagged 2 shares.
        QPushButton other;
        platform::setViewTag(&other, 1);
        index->socialSharing_Btn(&other);
        QTest::qWait(50);
        QVERIFY(!shownComposer());
    }

    // Back pops the index, leaving only the home on the stack.
    void backReturns() {
        MenusHome home;
        ViewController *index = openIndex(home);
        QVERIFY(index);
        VERIFY_BUTTONS_REACHABLE(home.window());
        TAP_CENTRE(index->outlets()->backBtn);
        QTRY_COMPARE(home.stack()->viewControllers().size(), 1);
    }
};

QTEST_MAIN(SurahIndexTest)
#include "tst_surahindex.moc"
