// End to end: the application started with "--open schedule" shows the schedule over the home
// screen; a schedule by pages is started from today, surah 1 is read to its end in the surah
// reader, and the completion grid shows today's count against the target.
#include "app/AppDelegate.h"
#include "app/FirstViewController.h"
#include "menus/ViewController.h"
#include "plan/scheduleviewcontroller.h"
#include "plan/workcompletioncontroller.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/GridView.h"
#include "platform/HttpClient.h"
#include "platform/ImageView.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Preferences.h"
#include "readers/DailyReadCounter.h"
#include "readers/ReadQuranController.h"
#include "tests/readers/ReadersFixture.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/TempHome.h"
#include "ui_ReadQuranController.h"
#include "ui_ViewController.h"
#include "ui_scheduleviewcontroller.h"
#include "ui_workcompletioncontroller.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

namespace {

using testsupport::dragSlider;

} // namespace

class TstScheduleRoad : public QObject {
    Q_OBJECT

private slots:
    // Runs the whole road in one pass: a fixed clock and an offline network make the day key and
    // the grid's first day the same on every run, and both are undone at the end.
    void scheduleBySurahCountsTheDay() {
        testsupport::TempHome home;
        // Reachability stays forced for the whole test and is released by unforce() at the end, so
        // it must not be left set if steps are added after the last check.
        platform::Reachability::force(false);
        const QDateTime now(QDate(2026, 12, 14), QTime(9, 30), Qt::LocalTime);
        // The clock is set before the notification centre reloads and before the app launches, so
        // every "today" they compute is 14 December.
        platform::Clock::set(now);
        platform::LocalNotificationCenter::shared()->reload();
        AppDelegate app;
        platform::Application::sharedApplication()->setDelegate(&app);
        QString name, error;
        // The arguments are parsed into a screen name the way the command line would be; a false
        // return puts the reason in error.
        QVERIFY(AppDelegate::startScreenFromArguments({"quran", "--open", "schedule"}, &name, &error));
        app.setStartScreen(name);
        QVERIFY(app.application_didFinishLaunchingWithOptions({}));
        QVERIFY(testsupport::waitForWindow(app.window()));
        // Both lambdas read the window again on each call, because the root and the top controller
        // change as screens are pushed and popped.
        auto stack = [&] {
            return qobject_cast<platform::NavigationController *>(app.window()->rootViewController());
        };
        auto top = [&]() -> platform::ViewController * {
            return stack() ? stack()->topViewController() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stack() && qobject_cast<scheduleviewcontroller *>(top()), 10000);
        // The schedule must sit over the home screen rather than replace it, so the first
        // controller in the stack is FirstViewController.
        QVERIFY(qobject_cast<FirstViewController *>(stack()->viewControllers().first()));
        auto *schedule = qobject_cast<scheduleviewcontroller *>(top());
        QVERIFY(testsupport::waitForStillness(app.window()));
        QVERIFY(!testsupport::renderWindow(app.window(), "road-schedule").isEmpty());

        // Three days at two pages a day from today: the surah index opens.
        Ui::scheduleviewcontroller *ui = schedule->outlets();
        // By pages, with the day slider at 3 and the category slider at 2, the labels must read
        // back 3 and 2 before the plan starts.
        TAP_CENTRE(ui->page);
        dragSlider(ui->dayslider, 3);
        dragSlider(ui->categoryslider, 2);
        QCOMPARE(ui->mindaylabel->text(), QStringLiteral("3"));
        QCOMPARE(ui->midcategorylabel->text(), QStringLiteral("2"));
        TAP_CENTRE(ui->todayButton);
        TAP_CENTRE(ui->startButton);
        QTRY_VERIFY(qobject_cast<ViewController *>(top()));
        auto *index = qobject_cast<ViewController *>(top());
        QVERIFY(testsupport::waitForStillness(app.window()));

        // Surah 1 is one chunk: opening it reads it to its end.
        TAP_CENTRE(index->surahButton(1));
        QTRY_VERIFY(qobject_cast<ReadQuranController *>(top()));
        auto *reader = qobject_cast<ReadQuranController *>(top());
        QVERIFY(readerstest::waitForChunk(reader));
        QVERIFY(testsupport::waitForStillness(app.window()));
        // Opening surah 1 from the index records which surah was tapped.
        QCOMPARE(reader->surahtapped, 1);
        platform::Preferences &defaults = platform::Preferences::standard();
        // Because surah 1 is read to its end, today's counter under the day key for the fixed
        // clock has reached 1.
        QCOMPARE(defaults.integer(DailyReadCounter::keyForDay(now)), 1);

        // Back through the index to the schedule, and on to its grid: a tap shows the reader's bars.
        QVERIFY(readerstest::showBars(reader));
        QVERIFY(testsupport::waitForStillness(app.window()));
        TAP_CENTRE(reader->outlets()->backButton);
        // The cast gives both sides the same pointer type, which QTRY_COMPARE needs.
        QTRY_COMPARE(top(), static_cast<platform::ViewController *>(index));
        QVERIFY(testsupport::waitForStillness(app.window()));
        TAP_CENTRE(index->outlets()->backBtn);
        QTRY_COMPARE(top(), static_cast<platform::ViewController *>(schedule));
        QVERIFY(testsupport::waitForStillness(app.window()));
        TAP_CENTRE(ui->gridButton);
        QTRY_VERIFY(qobject_cast<workcompletioncontroller *>(top()));
        auto *grid = qobject_cast<workcompletioncontroller *>(top());
        QVERIFY(testsupport::waitForStillness(app.window()));
        // Three days were chosen, so the grid has three tiles.
        QCOMPARE(grid->grid()->numberOfItems(), 3);
        auto *today = qobject_cast<collectionview *>(grid->grid()->tileForItem(0));
        QVERIFY(today);
        QCOMPARE(today->templabel->text(), QStringLiteral("Day 1"));
        QCOMPARE(today->image->imageName(), QStringLiteral("box.png"));
        // One unit read against a target of two a day fills half the bar; the maximum is halved
        // rather than tied to a fixed value.
        QCOMPARE(today->progress->value(), today->progress->maximum() / 2);
        auto *tomorrow = qobject_cast<collectionview *>(grid->grid()->tileForItem(1));
        QVERIFY(tomorrow);
        // Tomorrow, not yet due, shows the clock image rather than the box.
        QCOMPARE(tomorrow->image->imageName(), QStringLiteral("clock.png"));
        QVERIFY(!testsupport::renderWindow(app.window(), "road-grid").isEmpty());

        // The delegate is cleared before app goes out of scope, so the shared application holds no
        // pointer to a destroyed delegate.
        platform::Application::sharedApplication()->setDelegate(nullptr);
        platform::Reachability::unforce();
        platform::Clock::reset();
    }
};

QTEST_MAIN(TstScheduleRoad)
#include "tst_scheduleroad.moc"
