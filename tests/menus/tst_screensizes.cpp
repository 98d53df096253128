// The window and the indexes and side screens at a phone's and a tablet's size: the window
// opens at the size of the device it stands for, and every screen follows the window when it
// is resized, with nothing cut off at an edge and the lists' rows across the whole width.
#include "MenusHome.h"

#include "menus/BookMarkViewController.h"
#include "menus/ListViewController.h"
#include "menus/ViewController.h"
#include "menus/aboutuscontroller.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "readers/NamedBookmarks.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "tests/support/ScreenFit.h"
#include "ui_BookMarkViewController.h"
#include "ui_ListViewController.h"
#include "ui_ViewController.h"
#include "ui_hizbcontroller.h"
#include "ui_juzzcontroller.h"

#include <QAbstractButton>
#include <QtTest>

#include <algorithm>
#include <tuple>

using menustest::MenusHome;

namespace {

// Builds the application list that init() hands to the data manager, so the app-list screen has
// rows without asking any service. The names and descriptions cover a long English text, an Arabic
// one and a very short one, so wrapping and cutting are exercised. The key "discription" is
// spelled as the screen reads it.
QVariantMap applications() {
    const QStringList names{
        QStringLiteral("Prayer Times"), QString::fromUtf8("المصحف المعلم"),
        QStringLiteral("A title much longer than any row of this list could ever show whole")};
    const QStringList descriptions{
        QStringLiteral("Prayer times for where you are, with the direction of the qibla and a reminder "
                       "before each prayer, also when the phone is silent"),
        QString::fromUtf8("تلاوة المصحف كاملا بصوت القارئ مع تكرار الآيات للحفظ والمراجعة في أي وقت"),
        QStringLiteral("Short")};
    QStringList icons, links, types;
    // The icon, link and type lists get one entry per name, so all five lists have three entries
    // that line up by index. The links are numbered from 1.
    for (int i = 0; i < names.size(); ++i) {
        icons << QString();
        links << QStringLiteral("https://apps.example/app%1").arg(i + 1);
        types << QStringLiteral("t");
    }
    return {{QStringLiteral("icons"), icons},
            {QStringLiteral("name"), names},
            {QStringLiteral("link"), links},
            {QStringLiteral("type"), types},
            {QStringLiteral("discription"), descriptions}};
}

} // namespace

// Each row builds its own MenusHome and screen. The verse store is shared by all rows, and init()
// resets the network switch and the application list before each one.
class ScreenSizesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;

    // The screen of that name shown in the home, with its list if it has one.
    static std::pair<platform::ViewController *, platform::TableView *> open(MenusHome &home,
                                                                             const QString &name) {
        // Every branch pushes a new screen and pairs whatever waitForTop gives back with that
        // screen's list widget. Callers check the first member with QVERIFY, so a screen that
        // never comes to the top fails the row. Both saved-verses names open the same screen; they
        // differ only in the bookmarks followsTheWindow stores first.
        if (name == QLatin1String("surah-index")) {
            auto *screen = home.push(new ViewController);
            return {home.waitForTop<ViewController>(), screen->outlets()->surahNameAndVersis_Table};
        }
        if (name == QLatin1String("juz-index")) {
            auto *screen = home.push(new juzzcontroller);
            return {home.waitForTop<juzzcontroller>(), screen->outlets()->tableview};
        }
        if (name == QLatin1String("hizb-index")) {
            auto *screen = home.push(new hizbcontroller);
            return {home.waitForTop<hizbcontroller>(), screen->outlets()->tableview};
        }
        if (name == QLatin1String("saved-verses") || name == QLatin1String("saved-verses-empty")) {
            auto *screen = home.push(new BookMarkViewController);
            return {home.waitForTop<BookMarkViewController>(), screen->outlets()->bookMark_Table};
        }
        if (name == QLatin1String("app-list")) {
            auto *screen = home.push(new ListViewController);
            return {home.waitForTop<ListViewController>(), screen->outlets()->surahNameAndVersis_Table};
        }
        // Any other name, "about" among them, opens the about page. That page has no list, so the
        // second member is null and the callers skip their list checks.
        home.push(new aboutuscontroller);
        return {home.waitForTop<aboutuscontroller>(), nullptr};
    }

private slots:
    // Opens the verse store once for the whole run. If it cannot be opened, the failed QVERIFY
    // stops the test case here.
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
    }
    // Releases the store and hands reachability back from the forced value set in init().
    void cleanupTestCase() {
        m_store.reset();
        platform::Reachability::unforce();
    }
    // Runs before every row. Reachability is forced off so no screen reaches the network, and the
    // application list is replaced so each row starts from the same three apps.
    void init() {
        platform::Reachability::force(false);
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(applications());
    }

    // An empty idiom stands for a phone. An idiom the window does not know, such as "watch", must
    // fall back to the phone's 390x844.
    void windowTakesTheDevicesSize_data() {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QSize>("size");
        QTest::newRow("phone") << QString() << QSize(390, 844);
        QTest::newRow("tablet") << QStringLiteral("tablet") << QSize(768, 1024);
        QTest::newRow("unknown idiom: a phone") << QStringLiteral("watch") << QSize(390, 844);
    }
    void windowTakesTheDevicesSize() {
        QFETCH(QString, idiom);
        QFETCH(QSize, size);
        // The idiom is set before the window is built and shown, so the size it opens at follows
        // it. It is cleared again at the end so later rows start as a phone.
        platform::Config::set(QStringLiteral("Idiom"), idiom);
        platform::Window window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), size);
        platform::Config::set(QStringLiteral("Idiom"), QString());
    }

    // Each screen on each device, the window resized through a phone's and a tablet's sizes
    // either way round and back.
    void followsTheWindow_data() {
        // Seven screens on two devices give fourteen rows, each named like "juz-index, tablet".
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("tablet");
        for (const char *screen : {"surah-index", "juz-index", "hizb-index", "saved-verses",
                                   "saved-verses-empty", "app-list", "about"})
            for (bool tablet : {false, true})
                QTest::addRow("%s, %s", screen, tablet ? "tablet" : "phone")
                    << QString::fromLatin1(screen) << tablet;
    }
    void followsTheWindow() {
        QFETCH(QString, screen);
        QFETCH(bool, tablet);
        // Clearing "marked" leaves no saved verses. Only the "saved-verses" row then stores three:
        // an Arabic name, a 400-character name that cannot fit a row, and a short one.
        // "saved-verses-empty" is left with none.
        platform::Preferences::standard().remove(QStringLiteral("marked"));
        if (screen == QLatin1String("saved-verses")) {
            NamedBookmarks().append(18, 3, QString::fromUtf8("الكهف: الثالثة"));
            NamedBookmarks().append(2, 0, QString(400, QLatin1Char('m')));
            NamedBookmarks().append(1, 0, QStringLiteral("The Opening"));
        }
        MenusHome home(tablet);
        QVERIFY(testsupport::waitForWindow(home.window()));
        const auto [shown, table] = open(home, screen);
        QVERIFY(shown);
        const QString form = tablet ? QStringLiteral("tablet") : QStringLiteral("phone");
        // The list starts and ends at the device's own size and passes through both upright sizes,
        // the tablet on its side and the small 320x568 phone. Each screen is therefore checked
        // both growing and shrinking.
        const QList<QSize> sizes{platform::Device::screenSize(),
                                 QSize(768, 1024),
                                 QSize(390, 844),
                                 QSize(1024, 768),
                                 QSize(320, 568),
                                 platform::Device::screenSize()};
        for (const QSize &size : sizes) {
            home.window()->resize(size);
            // The window is left to settle and then given 50 ms more before anything is measured.
            QVERIFY(testsupport::waitForStillness(home.window()));
            QTest::qWait(50);
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            // The shown screen must match the window exactly, not just fit inside it.
            QCOMPARE(shown->size(), size);
            // cutOff lists whatever the screen cuts off. The failure message puts the size first,
            // then one entry per line, for example "320x568: ...".
            const QStringList cut = testsupport::cutOff(shown);
            QVERIFY2(cut.isEmpty(), qPrintable(at + QStringLiteral(": ") + cut.join(QStringLiteral("\n"))));
            if (table) {
                QCOMPARE(table->width(), size.width());
                const auto cells = table->visibleCells();
                // Only the empty saved-verses screen may have no visible rows. Every other list
                // must show at least one, and each of its rows must be as wide as the window.
                QVERIFY(!cells.isEmpty() || screen == QLatin1String("saved-verses-empty"));
                for (platform::TableViewCell *cell : cells)
                    QCOMPARE(cell->width(), size.width());
            }
            // A picture is rendered only at the upright phone and tablet sizes. It is named from
            // the screen, the form and the size, for example "sizes-about-tablet-768x1024", and it
            // must not come back empty.
            if (size == QSize(390, 844) || size == QSize(768, 1024))
                QVERIFY(!testsupport::renderWindow(home.window(),
                                                   QStringLiteral("sizes-%1-%2-%3").arg(screen, form, at))
                             .isEmpty());
        }
    }

    // The surah, juz and hizb indexes share the room their buttons leave evenly: in every row the
    // gaps between the columns are equal to each other and to the margins at either side, on a
    // phone and a tablet, upright and on its side.
    void indexGridsAreEven_data() {
        // Three indexes in five forms give fifteen rows. The tablet forms use three columns and
        // the phone forms two.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QSize>("size");
        const QList<std::tuple<const char *, bool, QSize>> forms{
            {"phone", false, QSize(390, 844)},
            {"phone on its side", false, QSize(844, 390)},
            {"small phone", false, QSize(320, 568)},
            {"tablet", true, QSize(768, 1024)},
            {"tablet on its side", true, QSize(1024, 768)}};
        for (const char *screen : {"surah-index", "juz-index", "hizb-index"})
            for (const auto &[form, tablet, size] : forms)
                QTest::addRow("%s, %s", screen, form) << QString::fromLatin1(screen) << tablet << size;
    }
    void indexGridsAreEven() {
        QFETCH(QString, screen);
        QFETCH(bool, tablet);
        QFETCH(QSize, size);
        MenusHome home(tablet);
        QVERIFY(testsupport::waitForWindow(home.window()));
        const auto [shown, table] = open(home, screen);
        QVERIFY(shown && table);
        home.window()->resize(size);
        QVERIFY(testsupport::waitForStillness(home.window()));
        QTest::qWait(50);
        QCOMPARE(shown->size(), size);
        // A row whose count of direct child buttons is not the full column count is skipped, so a
        // short last row does not count against the grid.
        const int perRow = tablet ? 3 : 2;
        int rowsChecked = 0;
        for (platform::TableViewCell *cell : table->visibleCells()) {
            QList<QAbstractButton *> buttons =
                cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
            if (buttons.size() != perRow)
                continue;
            std::sort(buttons.begin(), buttons.end(),
                      [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
            // The room left of the first column, between each two, and right of the last.
            QList<int> spaces{buttons.first()->x()};
            for (int i = 1; i < buttons.size(); ++i)
                spaces << buttons[i]->x() - (buttons[i - 1]->geometry().right() + 1);
            spaces << cell->width() - (buttons.last()->geometry().right() + 1);
            const auto [least, most] = std::minmax_element(spaces.begin(), spaces.end());
            QStringList told;
            for (int space : spaces)
                told << QString::number(space);
            // One pixel of difference is allowed, because room that does not divide evenly must
            // round. In the example above, 24 - 23 = 1 passes.
            QVERIFY2(*most - *least <= 1, qPrintable(QStringLiteral("spaces across a row of %1: %2")
                                                         .arg(cell->width())
                                                         .arg(told.join(QStringLiteral(", ")))));
            // Every space must be positive, so no button touches or overlaps its neighbour or the
            // row's edge.
            QVERIFY(*least > 0);
            ++rowsChecked;
        }
        // At least one full row must have been checked, so a grid with no complete row cannot pass
        // unmeasured.
        QVERIFY(rowsChecked > 0);
        QVERIFY(!testsupport::renderWindow(
                     home.window(),
                     QStringLiteral("grid-%1-%2x%3").arg(screen).arg(size.width()).arg(size.height()))
                     .isEmpty());
    }
};

QTEST_MAIN(ScreenSizesTest)
#include "tst_screensizes.moc"
