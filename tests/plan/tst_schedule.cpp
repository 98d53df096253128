// The day-by-day schedule screen and its completion grid in a window, driven by clicks, drags
// and keys: what a start stores from today or a picked date and which index it opens, the units
// and their ranges, starts without moving a slider, the grid button before and after a schedule,
// and the grid's tiles for yesterday, today and tomorrow, also with a damaged schedule.
#include "menus/ViewController.h"
#include "plan/scheduleviewcontroller.h"
#include "plan/workcompletioncontroller.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Clock.h"
#include "platform/DatePicker.h"
#include "platform/GridView.h"
#include "platform/ImageView.h"
#include "platform/Slider.h"
#include "platform/WheelPicker.h"
#include "readers/DailyReadCounter.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "tests/plan/PlanScreens.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Wheels.h"
#include "ui_scheduleviewcontroller.h"
#include "ui_workcompletioncontroller.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

using platform::Alert;
using platform::Clock;

namespace {

// Fixed moment that init installs as the clock, so every stored date can be compared with an exact
// value. It is local time, like the dates the screen stores.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 30), Qt::LocalTime);

using testsupport::dragSlider;

// Builds count dates one calendar day apart, starting on start's date and keeping its time of day.
// Using addDays on the date keeps the wall-clock time. A count of 0 gives an empty list.
QVariantList datesFrom(const QDateTime &start, int count) {
    QVariantList dates;
    for (int i = 0; i < count; ++i)
        dates << QDateTime(start.date().addDays(i), start.time(), Qt::LocalTime);
    return dates;
}

} // namespace

class TstSchedule : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempHome> store;
    // Recreated in init and destroyed in cleanup, so no test sees another's defaults or screens.
    std::unique_ptr<plantest::PlanHome> home;

    // Polls the top of the stack for up to 5 seconds until it is a Screen, then waits for it to
    // stop moving. Returns nullptr if either wait fails, so callers can QVERIFY the result.
    template <typename Screen> Screen *waitForTop() {
        if (!QTest::qWaitFor([&] { return qobject_cast<Screen *>(home->top()) != nullptr; }, 5000))
            return nullptr;
        auto *screen = qobject_cast<Screen *>(home->top());
        return testsupport::waitForStillness(screen) ? screen : nullptr;
    }

    scheduleviewcontroller *openSchedule() {
        // The navigation bar is hidden before the push, so the screen's own header and back button
        // are the ones used.
        home->stack()->setNavigationBarHidden(true);
        home->push(new scheduleviewcontroller);
        auto *screen = waitForTop<scheduleviewcontroller>();
        // Returns nullptr when the screen's window never becomes ready, so no test taps a screen
        // that isn't shown.
        if (screen && !testsupport::waitForWindow(screen))
            return nullptr;
        return screen;
    }

    // The sliders set as a user drags them, checked against what the labels show.
    static bool setSliders(scheduleviewcontroller *screen, int days, int amount) {
        // Returns true only when both labels show the dragged values. A drag that misses therefore
        // fails at the caller's QVERIFY rather than later.
        Ui::scheduleviewcontroller *ui = screen->outlets();
        dragSlider(ui->dayslider, days);
        dragSlider(ui->categoryslider, amount);
        return ui->mindaylabel->text() == QString::number(days) &&
               ui->midcategorylabel->text() == QString::number(amount);
    }

    // Returns the raw QVariant, so tests can check the stored type as well as the value.
    QVariant stored(const QString &key) { return home->defaults().object(key); }

private slots:
    void initTestCase() {
        store = plantest::openVerseStore();
        QVERIFY(store);
        platform::Animation::setSpeedFactor(0);
    }
    void init() {
        // Each test starts at kNow. The alert record is emptied so counts such as gridButton's
        // start at zero.
        Clock::set(kNow);
        Alert::clearRecords();
        home = std::make_unique<plantest::PlanHome>();
    }
    void cleanup() {
        // The home is destroyed before the clock is reset, so its screens are gone before the real
        // time comes back.
        home.reset();
        Clock::reset();
    }

    void loadChoosesJuz() {
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        // The screen opens on juz: amounts 1 to 30, days 1 to 60.
        QCOMPARE(ui->categorylabel->text(), QStringLiteral("Juz'a Per Day:"));
        QCOMPARE(ui->categoryslider->minimumValue(), 1.0);
        QCOMPARE(ui->categoryslider->maximumValue(), 30.0);
        QCOMPARE(ui->maxcategorylabel->text(), QStringLiteral("30"));
        QCOMPARE(ui->dayslider->minimumValue(), 1.0);
        QCOMPARE(ui->dayslider->maximumValue(), 60.0);
        QVERIFY(screen->juztapped && !screen->hizbtapped && !screen->pagetapped);
        QVERIFY(!screen->todaypressed);
        // The screen captures the clock at load, which here is exactly kNow.
        QCOMPARE(screen->current, kNow);
        QVERIFY(screen->test.isEmpty());
        VERIFY_BUTTONS_REACHABLE(screen);

        const struct {
            QPushButton *button;
            QString caption;
            int maximum;
        } units[] = {{ui->hizb, "Hizb Per Day:", 60},
                     {ui->page, "Page Per Day:", 114},
                     {ui->juz, "Juz'a Per Day:", 30}};
        for (const auto &unit : units) {
            TAP_CENTRE(unit.button);
            QCOMPARE(ui->categorylabel->text(), unit.caption);
            QCOMPARE(ui->categoryslider->maximumValue(), double(unit.maximum));
            QCOMPARE(ui->maxcategorylabel->text(), QString::number(unit.maximum));
            QVERIFY(unit.button->isChecked());
        }
        // Every button on the screen, the header's back chevron too, takes a finger.
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
            QVERIFY2(button->width() >= 44 && button->height() >= 44,
                     qPrintable(testsupport::describe(button)));
        QVERIFY(!testsupport::renderWindow(screen, "schedule").isEmpty());
    }

    void todayOpensTheUnitsIndex_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("type");
        // The first value is the button's object name. The second is the type string the start
        // stores, with "Juzz" spelled exactly as stored.
        QTest::newRow("juz") << "juz"
                             << "Juzz";
        QTest::newRow("hizb") << "hizb"
                              << "Hizb";
        QTest::newRow("page") << "page"
                              << "Page";
    }
    void todayOpensTheUnitsIndex() {
        QFETCH(QString, unit);
        QFETCH(QString, type);
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        TAP_CENTRE(screen->findChild<QPushButton *>(unit));
        // Seven days at two units a day.
        QVERIFY(setSliders(screen, 7, 2));
        TAP_CENTRE(ui->todayButton);
        QVERIFY(screen->todaypressed);
        TAP_CENTRE(ui->startButton);

        // On the today path the duration and target are stored as strings.
        QCOMPARE(stored("Duration"), QVariant(QStringLiteral("7")));
        QCOMPARE(stored("target"), QVariant(QStringLiteral("2")));
        QCOMPARE(stored("type"), QVariant(type));
        QCOMPARE(stored("schedularset"), QVariant(QStringLiteral("1")));
        QCOMPARE(stored("schedularDate").toDateTime(), kNow);
        const QVariantList days = stored("Alldates").toList();
        QCOMPARE(days.size(), 7);
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(kNow.secsTo(days.at(i).toDateTime()), qint64(i) * 86400);
        // newdate is the start plus the duration in days.
        QCOMPARE(screen->newdate, kNow.addDays(7));

        // Each unit opens its own reader: juz opens juzzcontroller, hizb opens hizbcontroller, and
        // page opens ViewController.
        if (unit == "juz")
            QVERIFY(waitForTop<juzzcontroller>());
        else if (unit == "hizb")
            QVERIFY(waitForTop<hizbcontroller>());
        else
            QVERIFY(waitForTop<ViewController>());
        // Three screens on the stack: the home's root, the schedule and the reader.
        QCOMPARE(home->stack()->viewControllers().size(), 3);
    }

    void pickedDateStoresIntegersAndStays() {
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        TAP_CENTRE(ui->page);
        QVERIFY(setSliders(screen, 7, 5));
        // Three days on, by the picker's day wheel.
        platform::WheelPicker *day = ui->datepicker->dayWheel();
        // Turning the day wheel three rows down picks the date three days after kNow.
        QVERIFY(testsupport::spinWheelTo(day, day->selectedRow() + 3));
        const QDateTime picked = kNow.addDays(3);
        QCOMPARE(ui->datepicker->date(), picked);
        TAP_CENTRE(ui->startButton);

        // Unlike the today path, a picked date stores the duration and target as 64-bit integers.
        QCOMPARE(stored("Duration").typeId(), QMetaType::LongLong);
        QCOMPARE(stored("Duration").toLongLong(), 7);
        QCOMPARE(stored("target").typeId(), QMetaType::LongLong);
        QCOMPARE(stored("target").toLongLong(), 5);
        QCOMPARE(stored("type"), QVariant(QStringLiteral("Page")));
        QCOMPARE(stored("schedularset"), QVariant(QStringLiteral("1")));
        QCOMPARE(stored("schedularDate").toDateTime(), picked);
        QCOMPARE(stored("Alldates").toList(), datesFrom(picked, 7));
        // After 50 ms the schedule is still on top, so a picked-date start pushes no reader.
        QTest::qWait(50);
        QCOMPARE(home->top(), screen);
    }

    // Today wins over a date picked after it, and starts at the moment the screen loaded.
    void todayThenPickerStartsAtLoad() {
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        TAP_CENTRE(ui->hizb);
        QVERIFY(setSliders(screen, 3, 4));
        TAP_CENTRE(ui->todayButton);
        platform::WheelPicker *day = ui->datepicker->dayWheel();
        QVERIFY(testsupport::spinWheelTo(day, day->selectedRow() + 1));
        QCOMPARE(ui->datepicker->date(), kNow.addDays(1));
        // The clock moves an hour ahead after the pick. The stored start must still be kNow, the
        // moment of load, not the clock at start or the picked date.
        Clock::set(kNow.addSecs(3600));
        TAP_CENTRE(ui->startButton);
        QCOMPARE(stored("schedularDate").toDateTime(), kNow);
        QCOMPARE(stored("Alldates").toList(), datesFrom(kNow, 3));
        QVERIFY(waitForTop<hizbcontroller>());
    }

    // Nothing moved: the sliders' own values, one day at one unit, never 0.
    void startWithoutTouchingSliders_data() {
        QTest::addColumn<bool>("today");
        QTest::newRow("today") << true;
        QTest::newRow("picked date") << false;
    }
    void startWithoutTouchingSliders() {
        QFETCH(bool, today);
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        if (today)
            TAP_CENTRE(ui->todayButton);
        TAP_CENTRE(ui->startButton);
        QCOMPARE(stored("Duration").toLongLong(), 1);
        QCOMPARE(stored("target").toLongLong(), 1);
        // The untouched sliders give 1 day at 1 unit on both paths. Only the stored type differs:
        // a string for today and an integer for a picked date.
        QCOMPARE(stored("Duration").typeId(), today ? QMetaType::QString : QMetaType::LongLong);
        // With the picker untouched, the picked-date path also starts at kNow.
        QCOMPARE(stored("Alldates").toList(), datesFrom(kNow, 1));
        // workvalue and dayvalue are 1, never 0.
        QCOMPARE(screen->workvalue, 1);
        QCOMPARE(screen->dayvalue, 1);
    }

    // 100 pages a day, then juz: the amount is clamped to 30 at once, and so is what is stored.
    void unitsSwitchedAfterALargeAmount_data() {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("clamped");
        QTest::newRow("juz") << "juz" << 30;
        QTest::newRow("hizb") << "hizb" << 60;
    }
    void unitsSwitchedAfterALargeAmount() {
        QFETCH(QString, to);
        QFETCH(int, clamped);
        auto *screen = openSchedule();
        QVERIFY(screen);
        Ui::scheduleviewcontroller *ui = screen->outlets();
        TAP_CENTRE(ui->page);
        // 100 pages a day is only possible with pages, whose maximum is 114.
        QVERIFY(setSliders(screen, 10, 100));
        TAP_CENTRE(screen->findChild<QPushButton *>(to));
        // The label shows the clamped amount as soon as the unit changes, before any start.
        QCOMPARE(ui->midcategorylabel->text(), QString::number(clamped));
        TAP_CENTRE(ui->todayButton);
        TAP_CENTRE(ui->startButton);
        // Started through today, the clamped amount is stored as a string.
        QCOMPARE(stored("target"), QVariant(QString::number(clamped)));
        QCOMPARE(stored("Duration"), QVariant(QStringLiteral("10")));
    }

    void gridButton() {
        auto *screen = openSchedule();
        QVERIFY(screen);
        TAP_CENTRE(screen->outlets()->gridButton);
        // Without a schedule the grid button raises exactly one alert with this title, message and
        // button.
        QCOMPARE(Alert::shown().size(), 1);
        QCOMPARE(Alert::shown().last().title, QStringLiteral("Message"));
        QCOMPARE(Alert::shown().last().message, QStringLiteral("No schedule is set yet"));
        QCOMPARE(Alert::shown().last().button, QStringLiteral("OK"));
        const QString closed = testsupport::tapDialogButton(QStringLiteral("OK"));
        // tapDialogButton returns an empty string once the dialog is closed. Any other text is
        // printed as the failure message.
        QVERIFY2(closed.isEmpty(), qPrintable(closed));
        QCOMPARE(home->top(), screen);

        // A schedule whose days are long over still opens the grid.
        home->defaults().setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        // Two dates from 30 days ago. Their age must not stop the grid from opening.
        home->defaults().setArray(QStringLiteral("Alldates"), datesFrom(kNow.addDays(-30), 2));
        TAP_CENTRE(screen->outlets()->gridButton);
        auto *grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        QCOMPARE(grid->days.size(), 2);
        // Opening the grid raises no second alert.
        QCOMPARE(Alert::shown().size(), 1);
        TAP_CENTRE(grid->outlets()->backButton);
        QVERIFY(waitForTop<scheduleviewcontroller>());
        TAP_CENTRE(screen->outlets()->backButton);
        // The schedule's own back button pops it, leaving only the root. QTRY waits for the pop to
        // finish.
        QTRY_COMPARE(home->stack()->viewControllers().size(), 1);
    }

    // Yesterday, today and tomorrow at a target of 5, with counts 5 and 3 and none.
    void gridTiles_data() {
        // The grid must accept the target whether it is stored as text or as an integer.
        QTest::addColumn<QVariant>("target");
        QTest::newRow("target stored as text") << QVariant(QStringLiteral("5"));
        QTest::newRow("target stored as an integer") << QVariant(qint64(5));
    }
    void gridTiles() {
        QFETCH(QVariant, target);
        platform::Preferences &defaults = home->defaults();
        defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        defaults.setObject(QStringLiteral("target"), target);
        defaults.setArray(QStringLiteral("Alldates"), datesFrom(kNow.addDays(-1), 3));
        // Daily counts are stored under DailyReadCounter::keyForDay for each date. Tomorrow gets
        // no count.
        defaults.setInteger(DailyReadCounter::keyForDay(kNow.addDays(-1)), 5);
        defaults.setInteger(DailyReadCounter::keyForDay(kNow), 3);

        auto *screen = openSchedule();
        QVERIFY(screen);
        TAP_CENTRE(screen->outlets()->gridButton);
        auto *grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        // With a usable target, the no-target notice stays hidden.
        QVERIFY(grid->outlets()->notice->isHidden());
        QCOMPARE(grid->grid()->numberOfItems(), 3);
        const struct {
            QString mark;
            int bar;
        } expected[] = {{"tick-box.png", 1000}, {"box.png", 600}, {"clock.png", 0}};
        for (int i = 0; i < 3; ++i) {
            auto *tile = qobject_cast<collectionview *>(grid->grid()->tileForItem(i));
            QVERIFY(tile);
            QVERIFY(tile->isVisible());
            // Tiles are numbered from Day 1.
            QCOMPARE(tile->templabel->text(), QStringLiteral("Day %1").arg(i + 1));
            QCOMPARE(tile->image->imageName(), expected[i].mark);
            QCOMPARE(tile->progress->value(), expected[i].bar);
        }
        QVERIFY(!testsupport::renderWindow(grid, "grid").isEmpty());

        // Back on the schedule and in again: the counts as they stand now.
        defaults.setInteger(DailyReadCounter::keyForDay(kNow), 5);
        TAP_CENTRE(grid->outlets()->backButton);
        QVERIFY(waitForTop<scheduleviewcontroller>());
        TAP_CENTRE(screen->outlets()->gridButton);
        grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        auto *today = qobject_cast<collectionview *>(grid->grid()->tileForItem(1));
        QVERIFY(today);
        QCOMPARE(today->image->imageName(), QStringLiteral("tick-box.png"));
    }

    // No usable target: the grid says so, and a day with no reading is not shown as met.
    void gridWithoutATarget_data() {
        QTest::addColumn<QVariant>("target");
        // Three kinds of unusable target: none stored, zero, and a word that does not parse as a
        // number.
        QTest::newRow("absent") << QVariant();
        QTest::newRow("zero") << QVariant(QStringLiteral("0"));
        QTest::newRow("words") << QVariant(QStringLiteral("five"));
    }
    void gridWithoutATarget() {
        QFETCH(QVariant, target);
        platform::Preferences &defaults = home->defaults();
        defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        defaults.setObject(QStringLiteral("target"), target);
        defaults.setArray(QStringLiteral("Alldates"), datesFrom(kNow.addDays(-1), 3));
        auto *screen = openSchedule();
        QVERIFY(screen);
        TAP_CENTRE(screen->outlets()->gridButton);
        auto *grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        // The notice must be shown and carry text.
        QVERIFY(grid->outlets()->notice->isVisible());
        QVERIFY(!grid->outlets()->notice->text().isEmpty());
        for (int i = 0; i < 3; ++i) {
            auto *tile = qobject_cast<collectionview *>(grid->grid()->tileForItem(i));
            QVERIFY(tile);
            // Without a target no tile may be ticked, not even yesterday's or today's.
            QVERIFY(tile->image->imageName() != QStringLiteral("tick-box.png"));
        }
        // Only the absent case is drawn, so the picture has a single name.
        if (QTest::currentDataTag() == QLatin1String("absent"))
            QVERIFY(!testsupport::renderWindow(grid, "grid-no-target").isEmpty());
    }

    // A damaged "Alldates": the valid days only, no crash.
    void gridOfDamagedDays() {
        platform::Preferences &defaults = home->defaults();
        defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        defaults.setString(QStringLiteral("target"), QStringLiteral("2"));
        // Five entries, of which only kNow and kNow plus one day are dates. The string, the number
        // and the empty map must be skipped.
        defaults.setArray(QStringLiteral("Alldates"),
                          {kNow, QStringLiteral("tomorrow"), 7, kNow.addDays(1), QVariantMap{}});
        auto *screen = openSchedule();
        QVERIFY(screen);
        TAP_CENTRE(screen->outlets()->gridButton);
        auto *grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        QCOMPARE(grid->days.size(), 2);
        QCOMPARE(grid->grid()->numberOfItems(), 2);

        // When Alldates is a string instead of a list, reopening the grid shows no tiles rather
        // than failing.
        defaults.setString(QStringLiteral("Alldates"), QStringLiteral("not a list"));
        TAP_CENTRE(grid->outlets()->backButton);
        QVERIFY(waitForTop<scheduleviewcontroller>());
        TAP_CENTRE(screen->outlets()->gridButton);
        grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        QCOMPARE(grid->grid()->numberOfItems(), 0);
    }

    // Sixty days: the grid scrolls and hands its tiles round, never more than are in sight.
    void gridScrolls() {
        platform::Preferences &defaults = home->defaults();
        defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        defaults.setString(QStringLiteral("target"), QStringLiteral("1"));
        defaults.setArray(QStringLiteral("Alldates"), datesFrom(kNow, 60));
        auto *screen = openSchedule();
        QVERIFY(screen);
        TAP_CENTRE(screen->outlets()->gridButton);
        auto *grid = waitForTop<workcompletioncontroller>();
        QVERIFY(grid);
        QCOMPARE(grid->grid()->numberOfItems(), 60);
        // Before scrolling, the last day has no tile. Only tiles in sight are made, fewer than the
        // 60 days.
        QVERIFY(!grid->grid()->tileForItem(59));
        const int made = grid->grid()->findChildren<collectionview *>().size();
        QVERIFY(made < 60);
        // After scrolling to the end, the last tile exists and the first has been handed back.
        grid->grid()->scrollToItem(59);
        auto *last = qobject_cast<collectionview *>(grid->grid()->tileForItem(59));
        QVERIFY(last);
        QCOMPARE(last->templabel->text(), QStringLiteral("Day 60"));
        QVERIFY(!grid->grid()->tileForItem(0));
        // Scrolling may create at most three tiles beyond those first made, so tiles are reused
        // rather than added.
        QVERIFY(grid->grid()->findChildren<collectionview *>().size() <= made + 3);
        QVERIFY(!testsupport::renderWindow(grid, "grid-60-days-end").isEmpty());
    }
};

// The moc include is needed because TstSchedule is a Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TstSchedule)
#include "tst_schedule.moc"
