// The home, the page reader, the plan's screens and the verse-run readers follow the window on a
// phone and on a tablet: each screen, with its menus, bars and panels open as a user opens them,
// stays as large as the window while the window is resized through a phone's and a tablet's
// sizes either way round and back, with nothing shown cut off at an edge or across a list, and
// every text of a label or a button shown whole.
#include "app/FirstViewController.h"
#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"
#include "plan/scheduleviewcontroller.h"
#include "plan/workcompletioncontroller.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/Device.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Look.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "readers/ReadQuranController.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/readers/ReadersFixture.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/ScreenFit.h"
#include "tests/support/TempHome.h"

#include "ui_ReadControllerTarvel.h"
#include "ui_SchedulerController.h"

#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

constexpr int kScreenTimeoutMs = 10000;

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    std::unique_ptr<platform::Window> m_window;
    platform::NavigationController *m_stack = nullptr;
    bool m_tablet = false;

    platform::ViewController *top() const { return m_stack ? m_stack->topViewController() : nullptr; }

    template <typename Screen> Screen *waitForTop() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kScreenTimeoutMs) {
            auto *screen = qobject_cast<Screen *>(top());
            if (screen && screen->isVisible() && screen->geometry().topLeft() == QPoint(0, 0) &&
                testsupport::waitForStillness(m_window.get()))
                return screen;
            QTest::qWait(20);
        }
        return nullptr;
    }

    template <typename Screen> Screen *push(Screen *screen) {
        m_stack->pushViewController(screen, false);
        return waitForTop<Screen>();
    }

    // The home screen in a window of the device's size, made anew when the device changes (the
    // screens take the idiom as they are made).
    bool openHome(bool tablet) {
        if (m_window && m_tablet == tablet) {
            m_stack->popToRootViewControllerAnimated(false);
            m_window->resize(platform::Device::screenSize());
            return waitForTop<FirstViewController>();
        }
        m_window.reset();
        m_tablet = tablet;
        platform::Config::set(QStringLiteral("Idiom"), tablet ? QStringLiteral("tablet") : QString());
        m_window = std::make_unique<platform::Window>();
        m_stack = new platform::NavigationController(new FirstViewController);
        m_stack->setNavigationBarHidden(true);
        m_window->setRootViewController(m_stack);
        m_window->makeKeyAndVisible();
        if (!testsupport::waitForWindow(m_window.get()) || !waitForTop<FirstViewController>())
            return false;
        // The home screen's busy cover goes once the font chain stops (no network here).
        return QTest::qWaitFor([this] { return !platform::ProgressOverlay::isShown(top()->view()); }, 20000);
    }

    // The page reader with its menus shown and, from 1 to 5, that option's panel open.
    void openPageReader(int option) {
        auto *reader = new ReadControllerTarvel;
        reader->pageNumber = 1;
        QVERIFY(push(reader));
        QVERIFY(readertest::showMenus(reader));
        if (option == 0)
            return;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        const QList<QWidget *> buttons{ui->bottomOptionBtn1, ui->bottomOptionBtn2, ui->bottomOptionBtn3,
                                       ui->bottomOptionBtn4, ui->bottomOptionBtn5};
        const QList<QWidget *> panels{ui->audioChooseView_outlet, ui->fontChooseView_outlet,
                                      ui->modeChooseView_outlet, ui->navigateChooseView_outlet,
                                      ui->bookmarksChooseView_outlet};
        TAP_CENTRE(buttons[option - 1]);
        QTRY_VERIFY(panels[option - 1]->isVisible());
    }

    // The plan's set-up on the tab at that index, or with its reminder open (index 4).
    void openPlan(int tab) {
        auto *plan = push(new SchedulerController);
        QVERIFY(plan);
        const Ui::SchedulerController *ui = plan->outlets();
        if (tab == 4) {
            TAP_CENTRE(ui->readingReminderBtn);
            QTRY_VERIFY(ui->setReminderView_outlet->isVisible());
            return;
        }
        const QList<QPushButton *> tabs{ui->datesTab, ui->juzTab, ui->hizbTab, ui->pagesTab};
        TAP_CENTRE(tabs[tab]);
    }

    // A verse-run reader (surah, juz or hizb) as its index opens it; with its bars shown from
    // panel -1 on, and with that menu panel open from 1 to 3.
    void openVerseRunReader(const QString &kind, int panel) {
        VerseRunReader *reader = nullptr;
        if (kind == QLatin1String("surah")) {
            DataManagerHey::DataManagerSharedInstance()->SelectedSurah = 1;
            auto *surah = new ReadQuranController;
            surah->surahtapped = 1;
            surah->swipeValue1122 = 0;
            reader = push(surah);
        } else if (kind == QLatin1String("juz")) {
            auto *index = push(new juzzcontroller);
            QVERIFY(index);
            TAP_CENTRE(index->partButton(1));
            reader = waitForTop<readbyjuzz>();
        } else {
            auto *index = push(new hizbcontroller);
            QVERIFY(index);
            TAP_CENTRE(index->partButton(1));
            reader = waitForTop<readbyhizb>();
        }
        QVERIFY(reader);
        QVERIFY(readerstest::waitForChunk(reader));
        if (panel == 0)
            return;
        QVERIFY(readerstest::showBars(reader));
        if (panel > 0)
            readerstest::openPanel(reader, panel);
    }

private slots:
    void initTestCase() {
        platform::Animation::setSpeedFactor(0.05);
        for (const char *font : {"noorehira.ttf", "AQF_P001_HA.ttf"})
            platform::FontRegistry::registerFile(platform::Paths::bundleResource(QString::fromLatin1(font)),
                                                 platform::FontRegistry::Lifetime::Kept);
        m_home = std::make_unique<testsupport::TempHome>();
        platform::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
        platform::Reachability::force(false);
        platform::LocalNotificationCenter::shared()->reload();
        DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(data->putDBFiles());
        QVERIFY(data->managedObjectContext());
        data->surahNamesArray = data->getAyahNames();
        platform::look::applyApplicationLook();
        platform::Preferences::standard().setString(QStringLiteral("Day"), QStringLiteral("1"));
        data->morning = 1;
    }

    void cleanupTestCase() {
        m_window.reset();
        platform::Config::set(QStringLiteral("Idiom"), QString());
        platform::Reachability::unforce();
        platform::Clock::reset();
        platform::Animation::setSpeedFactor(1.0);
        m_home.reset();
    }

    void followsTheWindow_data() {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("state");
        const QList<std::pair<QString, int>> screens{
            {QStringLiteral("home"), 0},          {QStringLiteral("page-reader"), 0},
            {QStringLiteral("page-reader"), 1},   {QStringLiteral("page-reader"), 2},
            {QStringLiteral("page-reader"), 3},   {QStringLiteral("page-reader"), 4},
            {QStringLiteral("page-reader"), 5},   {QStringLiteral("plan"), 0},
            {QStringLiteral("plan"), 1},          {QStringLiteral("plan"), 2},
            {QStringLiteral("plan"), 3},          {QStringLiteral("plan"), 4},
            {QStringLiteral("progress"), 0},      {QStringLiteral("schedule"), 0},
            {QStringLiteral("grid"), 0},          {QStringLiteral("surah-reader"), 0},
            {QStringLiteral("surah-reader"), -1}, {QStringLiteral("surah-reader"), 1},
            {QStringLiteral("surah-reader"), 2},  {QStringLiteral("surah-reader"), 3},
            {QStringLiteral("juz-reader"), 0},    {QStringLiteral("juz-reader"), -1},
            {QStringLiteral("juz-reader"), 1},    {QStringLiteral("juz-reader"), 2},
            {QStringLiteral("juz-reader"), 3},    {QStringLiteral("hizb-reader"), 0},
            {QStringLiteral("hizb-reader"), -1},  {QStringLiteral("hizb-reader"), 1},
            {QStringLiteral("hizb-reader"), 2},   {QStringLiteral("hizb-reader"), 3},
        };
        // The state: for the page reader its menus (0) or an option's panel (1 to 5); for the
        // plan a tab (0 to 3) or the reminder (4); for a verse-run reader its text alone (0),
        // its bars (-1) or a menu panel (1 to 3).
        for (bool tablet : {false, true})
            for (const auto &[screen, state] : screens)
                QTest::addRow("%s, %s %d", tablet ? "tablet" : "phone", qPrintable(screen), state)
                    << tablet << screen << state;
    }

    void followsTheWindow() {
        QFETCH(bool, tablet);
        QFETCH(QString, screen);
        QFETCH(int, state);
        QVERIFY(openHome(tablet));
        if (screen == QLatin1String("page-reader"))
            openPageReader(state);
        else if (screen == QLatin1String("plan"))
            openPlan(state);
        else if (screen == QLatin1String("progress"))
            QVERIFY(push(new ProgressController));
        else if (screen == QLatin1String("schedule"))
            QVERIFY(push(new scheduleviewcontroller));
        else if (screen == QLatin1String("grid"))
            QVERIFY(push(new workcompletioncontroller));
        else if (screen.endsWith(QLatin1String("-reader")))
            openVerseRunReader(screen.section(QLatin1Char('-'), 0, 0), state);
        if (QTest::currentTestFailed())
            return;
        platform::ViewController *shown = top();
        QVERIFY(shown);
        // What the user opened stays open while the window changes.
        // (Rows of lists are made and dropped as they come into sight, so only lasting parts count.)
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : shown->findChildren<QWidget *>())
            if (w->isVisible() && !testsupport::scrolledBy(w))
                opened << w;

        const QString form = tablet ? QStringLiteral("tablet") : QStringLiteral("phone");
        const QList<QSize> sizes{platform::Device::screenSize(),
                                 QSize(768, 1024),
                                 QSize(390, 844),
                                 QSize(1024, 768),
                                 QSize(320, 568),
                                 platform::Device::screenSize()};
        QStringList textCut;
        for (const QSize &size : sizes) {
            m_window->resize(size);
            QVERIFY(testsupport::waitForStillness(m_window.get()));
            QTest::qWait(50);
            QVERIFY(testsupport::waitForStillness(m_window.get()));
            const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            QCOMPARE(shown->size(), size);
            const QStringList cut = testsupport::cutOff(shown);
            QVERIFY2(cut.isEmpty(), qPrintable(at + QStringLiteral(": ") + cut.join(QStringLiteral("\n"))));
            // Texts cut at every size are told together.
            for (const QString &cut : testsupport::textCut(shown))
                textCut << at + QStringLiteral(": ") + cut;
            if (size == QSize(390, 844) || size == QSize(768, 1024))
                QVERIFY(!testsupport::renderWindow(
                             m_window.get(),
                             QStringLiteral("fit-%1-%2-%3-%4").arg(form, screen).arg(state).arg(at))
                             .isEmpty());
        }
        textCut.removeDuplicates();
        QVERIFY2(textCut.isEmpty(), qPrintable(textCut.join(QStringLiteral("\n"))));
        QCOMPARE(top(), shown);
        for (const QPointer<QWidget> &w : opened)
            QVERIFY2(w && w->isVisible(),
                     w ? qPrintable(testsupport::describe(w)) : "a part of the screen is gone");
    }
};

QTEST_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
