// Every list and grid of the indexes and the side screens, driven by a finger on the shown
// window: a vertical drag scrolls and picks nothing, whether it starts on a button of a row, on
// a row or between the buttons, and a tap then picks what it lands on.
#include "MenusHome.h"

#include "menus/BookMarkViewController.h"
#include "menus/ListViewController.h"
#include "menus/ViewController.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Preferences.h"
#include "readers/NamedBookmarks.h"
#include "readers/ReadQuranController.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "ui_BookMarkViewController.h"
#include "ui_ListViewController.h"
#include "ui_ViewController.h"
#include "ui_hizbcontroller.h"
#include "ui_juzzcontroller.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QtTest>

using menustest::MenusHome;

namespace {

enum class Screen { SurahIndex, JuzIndex, HizbIndex, SavedVerses, AppList };
enum class Start { OnButton, OnRow };

// The shown screen with its list, and what a pick on it opens.
struct Shown {
    platform::ViewController *screen = nullptr;
    platform::TableView *table = nullptr;
};

// Forty applications, each with its own page.
QVariantMap manyApplications() {
    QStringList icons, names, links, types, descriptions;
    for (int i = 1; i <= 40; ++i) {
        icons << QString();
        names << QStringLiteral("Application %1").arg(i);
        links << QStringLiteral("https://apps.example/app%1").arg(i);
        types << QStringLiteral("t");
        descriptions << QStringLiteral("What application %1 does, told in a few words").arg(i);
    }
    return {{QStringLiteral("icons"), icons},
            {QStringLiteral("name"), names},
            {QStringLiteral("link"), links},
            {QStringLiteral("type"), types},
            {QStringLiteral("discription"), descriptions}};
}

} // namespace

class ListDragsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_store;
    QList<QUrl> m_opened;

    Shown open(MenusHome &home, Screen screen) {
        Shown shown;
        switch (screen) {
        case Screen::SurahIndex: {
            auto *index = home.push(new ViewController);
            shown = {index, nullptr};
            if (home.waitForTop<ViewController>())
                shown.table = index->outlets()->surahNameAndVersis_Table;
            break;
        }
        case Screen::JuzIndex: {
            auto *index = home.push(new juzzcontroller);
            shown = {index, nullptr};
            if (home.waitForTop<juzzcontroller>())
                shown.table = index->outlets()->tableview;
            break;
        }
        case Screen::HizbIndex: {
            auto *index = home.push(new hizbcontroller);
            shown = {index, nullptr};
            if (home.waitForTop<hizbcontroller>())
                shown.table = index->outlets()->tableview;
            break;
        }
        case Screen::SavedVerses: {
            auto *list = home.push(new BookMarkViewController);
            shown = {list, nullptr};
            if (home.waitForTop<BookMarkViewController>())
                shown.table = list->outlets()->bookMark_Table;
            break;
        }
        case Screen::AppList: {
            auto *list = home.push(new ListViewController);
            shown = {list, nullptr};
            // The about text's busy cover goes once its fetch has given up.
            if (home.waitForTop<ListViewController>() && QTest::qWaitFor([list] {
                    return !platform::ProgressOverlay::isShown(list->outlets()->contentView);
                }))
                shown.table = list->outlets()->surahNameAndVersis_Table;
            break;
        }
        }
        return shown;
    }

    // The widget a finger lays on in the row: its button, or the row itself.
    static QWidget *target(const Shown &shown, Screen screen, int row, Start start) {
        platform::TableViewCell *cell = shown.table->cellForRowAtIndexPath({0, row});
        if (!cell)
            return nullptr;
        if (start == Start::OnRow)
            return cell;
        switch (screen) {
        case Screen::SurahIndex:
            return static_cast<ViewController *>(shown.screen)
                ->surahButton(row * ViewController::surahsPerRow() + 1);
        case Screen::JuzIndex:
        case Screen::HizbIndex:
            return static_cast<PartIndexGrid *>(shown.screen)
                ->partButton(row * PartIndexGrid::partsPerRow() + 1);
        case Screen::AppList:
            return static_cast<ListViewController *>(shown.screen)->linkButton(row);
        case Screen::SavedVerses:
            return cell;
        }
        return nullptr;
    }

    // Where a finger lands on it: a button's centre, or a row's edge, clear of any button on it.
    static QPoint landing(QWidget *widget, Start start) {
        if (start == Start::OnButton)
            return testsupport::centreInWindow(widget);
        return widget->mapTo(widget->window(), QPoint(6, widget->height() / 2));
    }

    // Whether the pick of that row opened its screen (or page) over the list.
    bool picked(MenusHome &home, Screen screen, platform::ViewController *list) {
        if (screen == Screen::AppList)
            return !m_opened.isEmpty();
        return home.top() != list || platform::ProgressOverlay::isShown(list);
    }

private slots:
    void initTestCase() {
        m_store = menustest::openVerseStore();
        QVERIFY(m_store);
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    void cleanupTestCase() {
        platform::UrlOpener::setHandler({});
        m_store.reset();
        platform::Reachability::unforce();
    }
    void init() {
        m_opened.clear();
        // No service answers: the application list shows the list held.
        platform::Reachability::force(false);
        DataManagerHey::DataManagerSharedInstance()->setDictionary_appslist(manyApplications());
        QVariantList marked;
        for (int i = 1; i <= 60; ++i)
            marked << QVariantMap{{QStringLiteral("surah"), QString::number(i)},
                                  {QStringLiteral("page"), QStringLiteral("0")},
                                  {QStringLiteral("mName"), QStringLiteral("Saved %1").arg(i)}};
        platform::Preferences::standard().setArray(QStringLiteral("marked"), marked);
    }

    void dragScrollsTapPicks_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("start");
        const QList<std::pair<const char *, Screen>> screens{{"surah index", Screen::SurahIndex},
                                                             {"juz index", Screen::JuzIndex},
                                                             {"hizb index", Screen::HizbIndex},
                                                             {"saved verses", Screen::SavedVerses},
                                                             {"application list", Screen::AppList}};
        for (const auto &[name, screen] : screens)
            for (bool tablet : {false, true})
                for (Start start : {Start::OnButton, Start::OnRow}) {
                    if (screen == Screen::SavedVerses && start == Start::OnButton)
                        continue; // its rows hold no button
                    QTest::addRow("%s, %s, %s", name, tablet ? "tablet" : "phone",
                                  start == Start::OnButton ? "on a button" : "on a row")
                        << int(screen) << tablet << int(start);
                }
    }
    void dragScrollsTapPicks() {
        QFETCH(int, screen);
        QFETCH(bool, tablet);
        QFETCH(int, start);
        const auto kind = Screen(screen);
        MenusHome home(tablet);
        QVERIFY(testsupport::waitForWindow(home.window()));
        const Shown shown = open(home, kind);
        QVERIFY(shown.table);
        platform::TableView *table = shown.table;
        QVERIFY(!table->verticalScrollBar()->isVisible());

        // A slow drag up, then a flick, from the second row: the list follows, nothing opens.
        for (int msPerStep : {30, 4}) {
            // A row below the middle of the list, so that the finger has room to go up.
            const int before = table->contentOffset().y();
            int row = 0;
            while (table->rectForRowAtIndexPath({0, row}).top() < before + table->viewport()->height() / 2)
                ++row;
            QWidget *under = target(shown, kind, row, Start(start));
            QVERIFY(under);
            const QPoint from = landing(under, Start(start));
            QVERIFY(home.window()->rect().contains(from));
            QWidget *hit = home.window()->childAt(from);
            QVERIFY2(hit == under || under->isAncestorOf(hit), qPrintable(testsupport::describe(hit)));
            const int distance = qMin(300, from.y() - 80);
            testsupport::dragAcross(home.window(), from, from - QPoint(0, distance), 8, msPerStep);
            QVERIFY(testsupport::waitForScrollRest(table));
            QVERIFY2(table->contentOffset().y() > before + distance / 2,
                     qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(table->contentOffset().y())));
            QTest::qWait(150); // a pick would show its busy cover now
            QVERIFY(!picked(home, kind, shown.screen));
        }
        QVERIFY(!table->verticalScrollBar()->isVisible());

        // A tap on the first row wholly in sight picks it.
        const int offset = table->contentOffset().y();
        int row = 0;
        while (table->rectForRowAtIndexPath({0, row}).top() < offset)
            ++row;
        QWidget *under = target(shown, kind, row, Start(start));
        QVERIFY(under);
        QTest::mouseClick(home.window()->windowHandle(), Qt::LeftButton, {}, landing(under, Start(start)));
        if (Start(start) == Start::OnRow && kind != Screen::SavedVerses) {
            // Rows of these lists pick nothing themselves: only their buttons do.
            QTest::qWait(150);
            QVERIFY(!picked(home, kind, shown.screen));
            return;
        }
        QTRY_VERIFY(picked(home, kind, shown.screen));
        switch (kind) {
        case Screen::SurahIndex: {
            auto *reader = home.waitForTop<ReadQuranController>();
            QVERIFY(reader);
            QCOMPARE(reader->surahtapped, row * platform::Device::pick(2, 3) + 1);
            break;
        }
        case Screen::JuzIndex: {
            auto *reader = home.waitForTop<readbyjuzz>();
            QVERIFY(reader);
            QCOMPARE(reader->juzztapped, row * platform::Device::pick(2, 3) + 1);
            break;
        }
        case Screen::HizbIndex: {
            auto *reader = home.waitForTop<readbyhizb>();
            QVERIFY(reader);
            QCOMPARE(reader->hizbtapped, row * platform::Device::pick(2, 3) + 1);
            break;
        }
        case Screen::SavedVerses: {
            auto *reader = home.waitForTop<ReadQuranController>();
            QVERIFY(reader);
            QCOMPARE(reader->surahtapped, row + 1);
            break;
        }
        case Screen::AppList:
            QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://apps.example/app%1").arg(row + 1))});
            break;
        }
    }
};

QTEST_MAIN(ListDragsTest)
#include "tst_listdrags.moc"
