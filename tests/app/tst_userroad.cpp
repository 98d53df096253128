// The application launched and driven as a user drives it: clicks at the widgets' visible
// centres and keys sent to the shown window, never calls of the screens' actions. On the way,
// every screen is checked for buttons that a click at their centre would not reach, and the
// screens are drawn into PNG files under the build folder (QURAN_RENDER_DIR).
#include "app/AppDelegate.h"
#include "app/FirstViewController.h"
#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/TempHome.h"

#include "ui_FirstViewController.h"
#include "ui_ProgressController.h"
#include "ui_ReadControllerTarvel.h"
#include "ui_SchedulerController.h"

#include <QAbstractButton>
#include <QtTest>

#include <algorithm>

using platform::Preferences;
using testsupport::renderWindow;

namespace {

// Upper bound for each wait on a screen change, menu or panel. At the 20 ms poll used below, that
// is about 500 checks before giving up.
constexpr int kScreenTimeoutMs = 10000;

// The direct children of a screen that are shown, to tell which panel a click opened.
QList<QWidget *> shownPanels(QWidget *screen) {
    // Hidden children are left out, so a panel that is built but not shown never counts as opened.
    QList<QWidget *> shown;
    for (QWidget *child : screen->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << child;
    return shown;
}

} // namespace

// Slots run in declaration order and share one launched application, one temporary home and its
// preferences. Each test that leaves the home screen ends with backHome, and cleanup pops to the
// root after a failure, so every test starts from the home screen.
class UserRoadTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    // Declared after m_home, so it is destroyed first even if cleanupTestCase never ran, and the
    // app never outlives its home folder.
    std::unique_ptr<AppDelegate> m_app;

    platform::NavigationController *stack() const {
        // Null when the window's root is not a navigation controller; top() checks for that before
        // it asks for the top screen.
        return qobject_cast<platform::NavigationController *>(m_app->window()->rootViewController());
    }
    platform::ViewController *top() const { return stack() ? stack()->topViewController() : nullptr; }
    // The window that keys are sent to and that is drawn into the PNG files.
    QWidget *window() const { return m_app->window(); }

    // The screen of that class once it is on top of the stack and has stopped sliding in.
    template <typename Screen> Screen *waitForScreen() {
        QElapsedTimer timer;
        timer.start();
        // Polls every 20 ms; returns nullptr after kScreenTimeoutMs, and callers QVERIFY the
        // result.
        while (timer.elapsed() < kScreenTimeoutMs) {
            auto *screen = qobject_cast<Screen *>(top());
            // A screen still sliding in is already on top and visible but not yet at the origin of
            // its parent. Requiring (0, 0) keeps clicks from landing on a moving widget.
            if (screen && screen->isVisible() && screen->geometry().topLeft() == QPoint(0, 0))
                return screen;
            QTest::qWait(20);
        }
        return nullptr;
    }

    // Back to the home screen with clicks on the back buttons, whatever is on top.
    bool backHome() {
        // At most 6 back steps. Each step needs the top screen to change, so a stack deeper than
        // that, or a screen that will not leave, ends in false instead of a hang.
        for (int step = 0; step < 6 && !qobject_cast<FirstViewController *>(top()); ++step) {
            platform::ViewController *screen = top();
            QAbstractButton *back = nullptr;
            // Each known screen keeps its back button under a different outlet. The reader's
            // button only exists to a user once its menus are up, hence showReaderMenus first. Any
            // other screen leaves back null and the method fails.
            if (auto *scheduler = qobject_cast<SchedulerController *>(screen))
                back = scheduler->outlets()->backBtn;
            else if (auto *progress = qobject_cast<ProgressController *>(screen))
                back = progress->outlets()->backBtn;
            else if (auto *reader = qobject_cast<ReadControllerTarvel *>(screen))
                if (showReaderMenus(reader))
                    back = reader->outlets()->backBtn_outlet;
            // testsupport::tap gives back an empty string when the click was made; any text means
            // it could not be made.
            if (!back || !testsupport::tap(back).isEmpty())
                return false;
            // Waits for a different screen on top, not for the home screen, because one back step
            // may land on an intermediate screen.
            if (!QTest::qWaitFor([&] { return top() != screen; }, kScreenTimeoutMs))
                return false;
        }
        // The last step only changes the top screen; this also waits for the home screen to finish
        // sliding in.
        return waitForScreen<FirstViewController>() != nullptr;
    }

    // Taps the page to bring up the reader's menus, unless they are up already.
    bool showReaderMenus(ReadControllerTarvel *reader) {
        QWidget *topMenu = reader->outlets()->topMenu_outlet;
        // A tap on the page toggles the menus, so tapping while they are already up would hide
        // them; hence the early return.
        if (topMenu->isVisible() && topMenu->y() == 0)
            return true;
        if (!testsupport::tap(reader->outlets()->myQuranTable_outlet).isEmpty())
            return false;
        // The menus count as up only once the top menu has slid fully to y 0, not while it is
        // still moving in.
        return QTest::qWaitFor([&] { return topMenu->isVisible() && topMenu->y() == 0; }, kScreenTimeoutMs);
    }

    FirstViewController *home() { return waitForScreen<FirstViewController>(); }

    SchedulerController *openPlanFromHome() {
        FirstViewController *first = home();
        // With no plan stored, the home screen's progress button leads to the plan scheduler;
        // progressAndReschedule stores a plan first and gets the progress screen from the same
        // button.
        if (!first || !testsupport::tap(first->outlets()->progressBtn_outlet).isEmpty())
            return nullptr;
        return waitForScreen<SchedulerController>();
    }

    static QString result(SchedulerController *screen) {
        // The scheduler shows its computed days, or the tab's count, in this label; the tests
        // compare it as text.
        return screen->outlets()->daysToFinishLbl_outlet->text();
    }

private slots:
    void initTestCase() {
        // The temporary home comes first, so that everything the app writes lands in it.
        m_home = std::make_unique<testsupport::TempHome>();
        // The clock is pinned before launch, so date-based results and the dates built in the data
        // rows are fixed for the whole run.
        platform::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
        // No network: the home screen's font chain stops at once; page 1's font ships.
        platform::Reachability::force(false);
        platform::LocalNotificationCenter::shared()->reload();
        m_app = std::make_unique<AppDelegate>();
        // The delegate is registered before launching, and cleared in cleanupTestCase before m_app
        // is freed, so the shared application never holds a freed delegate.
        platform::Application::sharedApplication()->setDelegate(m_app.get());
        QVERIFY(m_app->application_didFinishLaunchingWithOptions({}));
        QVERIFY(testsupport::waitForWindow(window()));
        // Launch counts as done only once the home screen is on top of the stack.
        QVERIFY(
            QTest::qWaitFor([this] { return qobject_cast<FirstViewController *>(top()); }, kScreenTimeoutMs));
    }
    void cleanupTestCase() {
        platform::Application::sharedApplication()->setDelegate(nullptr);
        m_app.reset();
        platform::Reachability::unforce();
        platform::Clock::reset();
        m_home.reset();
    }
    void cleanup() {
        // Without animation, so the next test sees the home screen at once. Done only after a
        // failure, since passing tests walk back home by clicks.
        if (QTest::currentTestFailed() && stack())
            stack()->popToRootViewControllerAnimated(false);
        // Alerts recorded by one test would otherwise fail the next test's check that no alert was
        // shown.
        platform::Alert::clearRecords();
    }

    void homeScreen() {
        FirstViewController *first = home();
        QVERIFY(first);
        QVERIFY(!renderWindow(window(), "home").isEmpty());
        // Checked after drawing, on the whole window.
        VERIFY_BUTTONS_REACHABLE(window());
    }

    // From the home screen to a plan of 7 pages a day, started with a click.
    void startAPlanOfPages() {
        SchedulerController *plan = openPlanFromHome();
        QVERIFY(plan);
        Ui::SchedulerController *ui = plan->outlets();
        // A plan reached from the home screen must not carry the value 786 in fromReschedule; the
        // reschedule path expects exactly that value.
        QVERIFY2(plan->fromReschedule != 786, "a new plan");

        // Every tab, as it opens.
        QVERIFY(!renderWindow(window(), "plan-dates").isEmpty());
        VERIFY_BUTTONS_REACHABLE(window());
        const struct {
            QAbstractButton *tab;
            const char *render;
            const char *result;
        } tabs[] = {{ui->juzTab, "plan-juz", "10"},
                    {ui->hizbTab, "plan-hizb", "20"},
                    {ui->pagesTab, "plan-pages", "0"}};
        for (const auto &tab : tabs) {
            TAP_CENTRE(tab.tab);
            // QTRY_ because the label may update after the click returns.
            QTRY_COMPARE(result(plan), QString::fromLatin1(tab.result));
            QVERIFY(!renderWindow(window(), tab.render).isEmpty());
            VERIFY_BUTTONS_REACHABLE(window());
        }

        // 7 pages a day: 87 days.
        TAP_CENTRE(ui->numberOfPagesField_outlet);
        QTRY_VERIFY(ui->numberOfPagesField_outlet->hasFocus());
        // Keys go to the window, as a user's typing would, and reach the field only because it has
        // focus.
        testsupport::typeText(window(), QStringLiteral("7"));
        testsupport::pressKey(window(), Qt::Key_Return);
        // A plain compare, not QTRY_: the result must already be updated when Return has been
        // handled.
        QCOMPARE(result(plan), QStringLiteral("87"));
        QVERIFY(!renderWindow(window(), "plan-pages-87").isEmpty());
        VERIFY_BUTTONS_REACHABLE(window());

        // The reminder panel opens and closes by clicks.
        TAP_CENTRE(ui->readingReminderBtn);
        QTRY_VERIFY(ui->setReminderView_outlet->isVisible());
        QVERIFY(!renderWindow(window(), "plan-reminder").isEmpty());
        VERIFY_BUTTONS_REACHABLE(ui->setReminderView_outlet);
        TAP_CENTRE(ui->reminderCloseBtn);
        // Checked at once, so the close button must hide the panel without an animation delay.
        QVERIFY(!ui->setReminderView_outlet->isVisible());
        // Closing the panel without choosing a time stores no reminder.
        QVERIFY(!Preferences::standard().contains("reminderTime"));
        VERIFY_BUTTONS_REACHABLE(window());

        TAP_CENTRE(ui->startReadingBtn);
        auto *reader = waitForScreen<ReadControllerTarvel>();
        QVERIFY(reader);
        QCOMPARE(reader->pageNumber, 1);
        QCOMPARE(reader->fromSchedule, 786);
        Preferences &defaults = Preferences::standard();
        // The plan is written to the preferences when reading starts: 7 pages a day, 87 days total
        // and still to go, progress at page 1.
        QCOMPARE(defaults.string("alreadyScheduled"), QStringLiteral("786"));
        QCOMPARE(defaults.string("catSelected"), QStringLiteral("4"));
        QCOMPARE(defaults.string("totDays"), QStringLiteral("87"));
        QCOMPARE(defaults.string("daysToFinish"), QStringLiteral("87"));
        QCOMPARE(defaults.string("pageIndex"), QStringLiteral("7"));
        QCOMPARE(defaults.string("progress"), QStringLiteral("1"));
        // Page 1's font ships with the app, so this road shows no alert even offline.
        QVERIFY(platform::Alert::shown().isEmpty());
        QVERIFY(backHome());
    }

    // The progress screen in both views, and a reschedule from it with its result panel and
    // start button where they belong: at the foot of the screen under the pickers, and right
    // under the field for pages a day.
    void progressAndReschedule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("plan");
        // The "days" and "result" columns are read by QTEST by column name, so the test function
        // does not QFETCH them.
        QTest::addColumn<QString>("days"); // on the progress screen, remaining view
        QTest::addColumn<bool>("panelUp");
        // Only the pages row types a new value; a null string skips typing, and the stored plan's
        // result must then stand.
        QTest::addColumn<QString>("pages");  // typed over the stored pages a day; null: none
        QTest::addColumn<QString>("result"); // when started
        QTest::addColumn<QVariantMap>("stored");

        // initTestCase runs before any _data function, so this is the pinned time and the dates
        // row is the same on every run.
        const QDateTime now = platform::Clock::now();
        QTest::newRow("juz") << "juz"
                             << QVariantMap{{"catSelected", "2"}, {"juzIndex", "1"}, {"daysToFinish", "8"}}
                             << "8" << false << QString() << "8"
                             << QVariantMap{{"catSelected", "2"}, {"juzIndex", "1"}, {"totDays", "8"}};
        // With 7 stored pages a day, the progress screen shows 43 days; typing 8 must give 38, and
        // 8 is stored as pageIndex.
        QTest::newRow("pages") << "pages"
                               << QVariantMap{{"catSelected", "4"},
                                              {"pageIndex", "7"},
                                              {"daysToFinish", "44"}}
                               << "43" << true << "8"
                               << "38"
                               << QVariantMap{{"catSelected", "4"}, {"pageIndex", "8"}, {"totDays", "38"}};
        // Start tomorrow, end in 10 days: the progress screen shows 9 days, while the scheduler
        // keeps the stored 31.
        QTest::newRow("dates") << "dates"
                               << QVariantMap{{"catSelected", "1"},
                                              {"daysToFinish", "31"},
                                              {"startDate", now.addDays(1)},
                                              {"endDate", now.addDays(10)}}
                               << "9" << false << QString() << "31"
                               << QVariantMap{
                                      {"catSelected", "1"}, {"daysToFinish", "31"}, {"totDays", "31"}};
    }
    void progressAndReschedule() {
        QFETCH(QString, name);
        QFETCH(QVariantMap, plan);
        QFETCH(bool, panelUp);
        QFETCH(QString, pages);
        QFETCH(QVariantMap, stored);
        Preferences &defaults = Preferences::standard();
        defaults.setString("alreadyScheduled", "786");
        defaults.setString("progress", "300");
        // Only the row's keys are written and preferences are never cleared between rows, so keys
        // from earlier rows and tests stay. setObject keeps the QDateTime values of the dates row
        // as dates.
        for (auto it = plan.begin(); it != plan.end(); ++it)
            defaults.setObject(it.key(), it.value());

        FirstViewController *first = home();
        QVERIFY(first);
        TAP_CENTRE(first->outlets()->progressBtn_outlet);
        auto *progress = waitForScreen<ProgressController>();
        QVERIFY(progress);
        Ui::ProgressController *ui = progress->outlets();
        // With progress stored at 300, the remaining view shows 304 pages and, after the read tap,
        // the read view shows 300.
        QCOMPARE(ui->pagesLbl_outlet->text(), QStringLiteral("304"));
        QTEST(ui->daysLbl_outlet->text(), "days");
        QVERIFY(!renderWindow(window(), "progress-remaining-" + name).isEmpty());
        VERIFY_BUTTONS_REACHABLE(window());
        TAP_CENTRE(ui->readBtn_outlet);
        QCOMPARE(ui->pagesLbl_outlet->text(), QStringLiteral("300"));
        QVERIFY(!renderWindow(window(), "progress-read-" + name).isEmpty());
        VERIFY_BUTTONS_REACHABLE(window());

        TAP_CENTRE(ui->reScheduleReadingBtn);
        auto *scheduler = waitForScreen<SchedulerController>();
        QVERIFY(scheduler);
        QCOMPARE(scheduler->fromReschedule, 786);
        Ui::SchedulerController *sui = scheduler->outlets();
        // The panel may still be moving after the screen arrives; geometry is measured only once
        // the scheduler has stopped moving.
        QVERIFY(testsupport::waitForStillness(scheduler));
        QWidget *panel = sui->timeInformationView_outlet;
        // The tab bar's rectangle is mapped into the scheduler's coordinates, so that it compares
        // with the panel's position there.
        const QRect tabs(sui->topActionBar_outlet->mapTo(scheduler, QPoint(0, 0)),
                         sui->topActionBar_outlet->size());
        QVERIFY2(panel->y() > tabs.bottom(), "the result panel lies over the title and the tabs");
        // Pages plans put the panel right under the pages field, level with the separator; the
        // others keep it flush with the bottom, below the separator.
        if (panelUp) {
            const QLineEdit *field = sui->numberOfPagesField_outlet;
            QCOMPARE(panel->y(), sui->seperaterLine_outlet->y());
            QVERIFY(field->mapTo(scheduler, QPoint(0, field->height())).y() <= panel->y());
            // The field starts with the stored pages a day, so a user sees the old plan before
            // changing it.
            QCOMPARE(field->text(), plan.value("pageIndex").toString());
        } else {
            QCOMPARE(panel->geometry().bottom(), scheduler->rect().bottom());
            QVERIFY(panel->y() > sui->seperaterLine_outlet->y());
        }
        // Before any typing, the result is the stored days to finish.
        QCOMPARE(result(scheduler), plan.value("daysToFinish").toString());
        QVERIFY(!renderWindow(window(), "reschedule-" + name).isEmpty());
        VERIFY_BUTTONS_REACHABLE(window());

        if (!pages.isNull()) {
            TAP_CENTRE(sui->numberOfPagesField_outlet);
            QTRY_VERIFY(sui->numberOfPagesField_outlet->hasFocus());
            // Selects the field's text, so the typed value replaces the stored 7 instead of
            // joining it as 78.
            testsupport::pressKey(window(), Qt::Key_A, Qt::ControlModifier);
            testsupport::typeText(window(), pages);
            testsupport::pressKey(window(), Qt::Key_Return);
        }
        QTEST(result(scheduler), "result");

        TAP_CENTRE(sui->startReadingBtn);
        auto *reader = waitForScreen<ReadControllerTarvel>();
        QVERIFY(reader);
        // The reader opens at the stored progress, page 300, not at page 1.
        QCOMPARE(reader->pageNumber, 300);
        QCOMPARE(reader->fromSchedule, 786);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(defaults.string(it.key()), it.value().toString());
        QCOMPARE(defaults.string("progress"), QStringLiteral("300"));
        // Offline, page 300's font cannot be fetched: the reader says so, and the user goes on.
        const QString ok = testsupport::tapDialogButton();
        QVERIFY2(ok.isEmpty(), qPrintable(ok));
        QVERIFY(backHome());
    }

    // The page reader with its menus shown and each panel of the bottom menu open.
    void readerMenusAndPanels() {
        FirstViewController *first = home();
        QVERIFY(first);
        TAP_CENTRE(first->outlets()->readQuranBtn_outlet);
        auto *reader = waitForScreen<ReadControllerTarvel>();
        QVERIFY(reader);
        Ui::ReadControllerTarvel *ui = reader->outlets();
        // Reachability is checked both with the menus hidden and with them shown, as both states
        // face a user.
        VERIFY_BUTTONS_REACHABLE(window());
        QVERIFY(showReaderMenus(reader));
        VERIFY_BUTTONS_REACHABLE(window());

        // A bookmark of this page, so that the bookmark list has a row to check.
        TAP_CENTRE(ui->bookMarkBtn_outlet);
        // Bookmarking shows a dialog; it must be closed by a click before the menus can be used.
        const QString ok = testsupport::tapDialogButton();
        QVERIFY2(ok.isEmpty(), qPrintable(ok));

        // The bottom menu's buttons by their tags, 1 to 5, wherever the reader puts them.
        QList<QAbstractButton *> options;
        for (QAbstractButton *button : ui->bottomMenu_outlet->findChildren<QAbstractButton *>())
            if (button->property("tag").toInt() >= 1 && button->property("tag").toInt() <= 5)
                options << button;
        // Sorting by tag gives a fixed order, so options.at(2) is always the button tagged 3,
        // whatever the layout order.
        std::sort(options.begin(), options.end(), [](QAbstractButton *a, QAbstractButton *b) {
            return a->property("tag").toInt() < b->property("tag").toInt();
        });
        QCOMPARE(options.size(), 5);

        // Opens a panel and returns it, or nullptr when the tap failed or no new panel appeared
        // within qWaitFor's default timeout. It compares the reader's shown children before and
        // after the tap; if more than one appears, the last found is returned.
        const auto open = [&](QAbstractButton *option) -> QWidget * {
            const QList<QWidget *> before = shownPanels(reader);
            if (!testsupport::tap(option).isEmpty())
                return nullptr;
            QWidget *opened = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                for (QWidget *panel : shownPanels(reader))
                    if (!before.contains(panel))
                        opened = panel;
                return opened != nullptr;
            });
            return shown ? opened : nullptr;
        };

        // Night first, then day, so each panel is drawn and checked in both looks and the reader
        // ends in the day look.
        for (QAbstractButton *look : {ui->nightBtn_outlet, ui->dayBtn_outlet}) {
            QWidget *lookPanel = open(options.at(2));
            // The tag 3 panel must hold the look buttons; otherwise the wrong panel opened.
            QVERIFY(lookPanel && lookPanel->isAncestorOf(look));
            TAP_CENTRE(look);
            // Tapping the same option again closes its panel.
            TAP_CENTRE(options.at(2));
            QTRY_VERIFY(!lookPanel->isVisible());
            const QString lookName = look == ui->dayBtn_outlet ? "day" : "night";

            for (QAbstractButton *option : options) {
                QWidget *opened = open(option);
                QVERIFY2(opened, qPrintable(testsupport::describe(option)));
                // A panel that covers the whole screen is all a user can reach.
                const bool covers = opened->geometry().contains(reader->rect());
                const int tag = option->property("tag").toInt();
                QVERIFY(!renderWindow(window(), QStringLiteral("reader-%1-panel-%2").arg(lookName).arg(tag))
                             .isEmpty());
                // Under a covering panel the rest of the window cannot be clicked, so only the
                // panel's own buttons are checked.
                VERIFY_BUTTONS_REACHABLE(covers ? opened : window());
                if (!covers) {
                    TAP_CENTRE(option);
                } else {
                    // Its own close button, at its top above the list.
                    QAbstractButton *close = nullptr;
                    for (QAbstractButton *button : opened->findChildren<QAbstractButton *>()) {
                        // Top edges are compared in the panel's coordinates; the visible button
                        // nearest the top is taken as the close button.
                        const int y = button->mapTo(opened, QPoint(0, 0)).y();
                        if (button->isVisible() && (!close || y < close->mapTo(opened, QPoint(0, 0)).y()))
                            close = button;
                    }
                    TAP_CENTRE(close);
                }
                // Each panel must be closed before the next option, so that open() sees a single
                // new panel.
                QTRY_VERIFY(!opened->isVisible());
            }
        }
        QVERIFY(backHome());
    }
};

// Creates the application object QtTest needs for widgets and runs the slots in order.
QTEST_MAIN(UserRoadTest)
#include "tst_userroad.moc"
