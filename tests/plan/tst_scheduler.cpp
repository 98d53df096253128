// The plan set-up screen in a window: results of new plans and reschedules, plans between dates
// across the spring clock change, what a start stores and where it opens the page reader, what
// is refused (and then stored: nothing), the result panel's moves and the daily reminder.
#include "plan/SchedulerController.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Clock.h"
#include "platform/DatePicker.h"
#include "platform/Log.h"
#include "platform/PickerView.h"
#include "platform/TimePicker.h"
#include "platform/WheelPicker.h"
#include "reader/ReadControllerTarvel.h"
#include "tests/plan/PlanScreens.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Wheels.h"
#include "ui_SchedulerController.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

using platform::Alert;
using platform::Animation;
using platform::Clock;
using platform::LocalNotification;
using platform::LocalNotificationCenter;

namespace {

const QDateTime kNow(QDate(2026, 3, 25), QTime(12, 0), QTimeZone("Europe/London"));
const QString kPagesAlert = QStringLiteral("Please choose pages from 1 to %1.");
const QString kInvalidAlert = QStringLiteral("Please choose a valid input.");

// The result label holds the days-to-finish figure as text, so every check compares strings such
// as "61" and not numbers.
QString result(SchedulerController *screen) {
    return screen->outlets()->daysToFinishLbl_outlet->text();
}

// Types into the pages field; Return hands the value to the screen.
void typePages(SchedulerController *screen, const QString &text, bool confirm = true) {
    // The field is cleared first so that the typed text replaces what the screen put there and is
    // not added to it. Leaving out Return (confirm false) leaves a value typed but not confirmed,
    // which the start tests use.
    QLineEdit *field = screen->outlets()->numberOfPagesField_outlet;
    field->clear();
    QTest::keyClicks(field, text);
    if (confirm)
        QTest::keyClick(field, Qt::Key_Return);
}

// A row of a juz or hizb list on the window, once drags have brought it wholly into sight.
QPoint listRowOnWindow(platform::PickerView *list, int row) {
    // Each pass drags half the viewport's height toward the row and waits for the scroll to
    // settle. After 20 passes it gives up and returns a null point.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QRect rect = list->visualItemRect(list->item(row));
        const QRect area = list->viewport()->rect();
        if (area.contains(rect))
            return list->viewport()->mapTo(list->window(), rect.center());
        const int x = area.center().x();
        // A row above the visible area needs a downward drag (positive dy) to scroll the list up,
        // and a row below it needs an upward drag.
        const int dy = rect.top() < area.top() ? area.height() / 2 : -area.height() / 2;
        // The drag starts 4 px inside the edge it moves away from, so both ends stay inside the
        // viewport. For an upward drag it runs from bottom - 4 up by half the height.
        const int from = dy < 0 ? area.bottom() - 4 : area.top() + 4;
        testsupport::dragAcross(list->window(), list->viewport()->mapTo(list->window(), QPoint(x, from)),
                                list->viewport()->mapTo(list->window(), QPoint(x, from + dy)), 8, 40);
        testsupport::waitForScrollRest(list);
    }
    // A null point tells tapListRow that the row never came wholly into sight.
    return {};
}

// Picks a row of a list by a tap, as a user does.
void tapListRow(platform::PickerView *list, int row) {
    const QPoint at = listRowOnWindow(list, row);
    // QVERIFY2 returns from this function on failure, so no tap lands at the window's origin.
    QVERIFY2(!at.isNull(), "the row cannot be brought into sight");
    testsupport::tapAt(list->window(), at);
}

// The reminder's wheels turned to a time of day.
bool turnReminderTo(Ui::SchedulerController *ui, QTime time) {
    // The picker has hour, minute and AM/PM wheels. A 24-hour time is split across them: 19:05
    // turns the wheels to 7, 5 and row 1 (PM), and 06:30 to 6, 30 and row 0 (AM).
    platform::TimePicker *picker = ui->reminderDate_outlet;
    // The && chain stops at the first wheel that cannot be turned, and false is returned.
    return testsupport::spinWheelTo(picker->hourWheel(), time.hour() % 12) &&
           testsupport::spinWheelTo(picker->minuteWheel(), time.minute()) &&
           testsupport::spinWheelTo(picker->periodWheel(), time.hour() < 12 ? 0 : 1);
}

QPushButton *tab(SchedulerController *screen, const QString &name) {
    // The tab buttons are found by object name inside the top bar, for example "juzTab". A wrong
    // name gives a null pointer.
    return screen->outlets()->topActionBar_outlet->findChild<QPushButton *>(name);
}

// What the user does on the category in front: a picker row, a pages value or an end date
// so many days after now.
void enter(SchedulerController *screen, const QString &input) {
    // A null input means the category is left exactly as its tab opened it. An empty string is not
    // null, so it still reaches the pages field and is typed there.
    if (input.isNull())
        return;
    Ui::SchedulerController *ui = screen->outlets();
    // TopBarSelected numbers the categories: 1 dates, 2 juz, 3 hizb, 4 pages. The input is read
    // accordingly as a day count, a list row or the pages text.
    switch (screen->TopBarSelected) {
    case 1:
        // Only the end date moves. It is set input days after kNow, so "9" means 3 April 2026, and
        // the handler is then called directly to work out the result from it.
        ui->endDatePicker_outlet->setDate(kNow.addDays(input.toInt()));
        screen->DatePickerValueChaged_Action();
        break;
    case 2:
        // The list row is zero-based and means row + 1 juz a day. Row 0 gives 30 days and row 9
        // gives 30 / 10 = 3.
        tapListRow(ui->juzPicker_outlet, input.toInt());
        break;
    case 3:
        // Rows count hizb a day the same way, with 60 hizb in a whole plan. Row 19 (20 a day)
        // gives 3 days and the opening row 2 (3 a day) gives 20.
        tapListRow(ui->hizbPicker_outlet, input.toInt());
        break;
    case 4:
        typePages(screen, input);
        break;
    }
}

// What on the screen a finger could not work as a phone's control: a desktop spin box or combo
// box, a button or list row under a finger's size, a desktop scroll bar.
QStringList desktopControls(QWidget *screen) {
    QStringList found;
    // Every descendant widget is checked, but only those shown when the screen is shown count. A
    // control hidden on another category's page is ignored.
    for (QWidget *widget : screen->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(screen))
            continue;
        if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget))
            found << testsupport::describe(widget);
        // isVisible rather than isVisibleTo is used here, so a scroll bar that the list hides
        // while it rests is not reported.
        if (auto *bar = qobject_cast<QScrollBar *>(widget); bar && bar->isVisible())
            found << QStringLiteral("scroll bar: ") + testsupport::describe(bar);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // Disabled buttons are skipped. An enabled one is flagged when either side is under 44 px,
        // and the report names it with its size, for example "… is 40x30".
        if (button && button->isEnabled() && (button->width() < 44 || button->height() < 44))
            found << QStringLiteral("%1 is %2x%3")
                         .arg(testsupport::describe(button))
                         .arg(button->width())
                         .arg(button->height());
        // Only the first row is measured, on the assumption that the rows share one height; under
        // 52 px is reported. An empty list is skipped because it has no row to measure.
        if (auto *list = qobject_cast<platform::PickerView *>(widget);
            list && list->count() > 0 && list->visualItemRect(list->item(0)).height() < 52)
            found << QStringLiteral("rows of %1 are %2 high")
                         .arg(testsupport::describe(list))
                         .arg(list->visualItemRect(list->item(0)).height());
    }
    return found;
}

QString lastAlert() {
    const QList<Alert::Record> shown = Alert::shown();
    // With no alert, a null string comes back. QString treats that as equal to "", which is why
    // the rows expecting no alert write "".
    return shown.isEmpty() ? QString() : shown.last().message;
}

} // namespace

// Each test builds its own PlanHome and pushes a fresh screen. The shared setting is the verse
// store, opened once and kept in m_storeHome for the whole run.
class SchedulerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_storeHome;

    // The stored keys go into the defaults before the screen is created, so the screen finds them
    // as it opens. An empty map opens it on whatever the home starts with.
    static SchedulerController *open(plantest::PlanHome &home, const QVariantMap &stored, bool reschedule) {
        for (auto it = stored.begin(); it != stored.end(); ++it)
            home.defaults().setObject(it.key(), it.value());
        auto *screen = new SchedulerController;
        // The value is set before the push so the screen opens in its reschedule form. The number
        // 786 is only passed through here; the reader test later checks the same value.
        if (reschedule)
            screen->fromReschedule = 786;
        return home.push(screen);
    }

private slots:
    // The expected fire times and dates are built in the Europe/London zone, so the run stops at
    // once on a machine set to another zone.
    void initTestCase() {
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/London"));
        // A speed factor of 0 makes panel moves finish at once. panelMoves and panelPlaces raise
        // it to 1 while they time a move.
        Animation::setSpeedFactor(0);
        m_storeHome = plantest::openVerseStore();
        QVERIFY(m_storeHome);
    }
    // This runs before every test function and every data row. Each one therefore starts at noon
    // on 25 March 2026 with no alerts recorded from the row before.
    void init() {
        Clock::set(kNow);
        Alert::clearRecords();
    }
    void cleanupTestCase() {
        Clock::reset();
        Animation::setSpeedFactor(1);
        platform::Reachability::unforce();
    }

    // A new plan of 604 pages, 30 juz or 60 hizb is split into so many a day, and the days are
    // rounded up. For example, 604 / 7 = 86.3 gives 87.
    void newPlans_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("input"); // null: as the tab opens
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("alert");
        QTest::newRow("juz, as opened") << "juzTab" << QString() << "10"
                                        << "";
        QTest::newRow("1 juz a day") << "juzTab"
                                     << "0"
                                     << "30"
                                     << "";
        QTest::newRow("10 juz a day") << "juzTab"
                                      << "9"
                                      << "3"
                                      << "";
        QTest::newRow("hizb, as opened") << "hizbTab" << QString() << "20"
                                         << "";
        QTest::newRow("20 hizb a day") << "hizbTab"
                                       << "19"
                                       << "3"
                                       << "";
        QTest::newRow("7 pages") << "pagesTab"
                                 << "7"
                                 << "87"
                                 << "";
        QTest::newRow("604 pages") << "pagesTab"
                                   << "604"
                                   << "1"
                                   << "";
        QTest::newRow("1 page") << "pagesTab"
                                << "1"
                                << "604"
                                << "";
        // Every refused pages value leaves the result at "0". The same alert names 604 as the most
        // that may be chosen.
        QTest::newRow("0 pages") << "pagesTab"
                                 << "0"
                                 << "0" << kPagesAlert.arg(604);
        QTest::newRow("no pages") << "pagesTab"
                                  << ""
                                  << "0" << kPagesAlert.arg(604);
        QTest::newRow("letters") << "pagesTab"
                                 << "abc"
                                 << "0" << kPagesAlert.arg(604);
        QTest::newRow("605 pages") << "pagesTab"
                                   << "605"
                                   << "0" << kPagesAlert.arg(604);
        QTest::newRow("negative pages") << "pagesTab"
                                        << "-3"
                                        << "0" << kPagesAlert.arg(604);
        // Far past any integer range, this checks that an overflowing number is refused and does
        // not become some in-range count.
        QTest::newRow("too many digits") << "pagesTab"
                                         << "99999999999999999999999"
                                         << "0" << kPagesAlert.arg(604);
    }
    void newPlans() {
        QFETCH(QString, tab);
        QFETCH(QString, input);
        QFETCH(QString, alert);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        // A new plan opens on the dates category. There the heading reads "Pages Per Day.", and it
        // changes to "Days to Finish" once another category's tab is tapped.
        QCOMPARE(screen->TopBarSelected, 1);
        QCOMPARE(screen->outlets()->lastheadingLabel_outlet->text(), QStringLiteral("Pages Per Day."));

        TAP_CENTRE(::tab(screen, tab));
        QCOMPARE(screen->outlets()->lastheadingLabel_outlet->text(), QStringLiteral("Days to Finish"));
        if (input.isNull())
            QCOMPARE(screen->selectedalue, 2);
        enter(screen, input);
        // QTEST compares the result label with this row's "result" column without fetching it into
        // a variable.
        QTEST(result(screen), "result");
        QCOMPARE(lastAlert(), alert);
        // The title and button are checked only when an alert was expected. With none,
        // Alert::shown() may be empty and last() must not be called.
        if (!alert.isEmpty()) {
            QCOMPARE(Alert::shown().last().title, QStringLiteral("Quran"));
            QCOMPARE(Alert::shown().last().button, QStringLiteral("ok"));
        }
    }

    // Days are counted by calendar date, including both the first and the last day. Nine dates
    // apart make 10 days, 604 / 10 = 60.4 is rounded up to 61, and the 23-hour day of the clock
    // change on 29 March makes no difference.
    void datePlans_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("alert");
        const QTimeZone zone("Europe/London");
        QTest::newRow("nine days, over the clock change")
            << kNow << QDateTime(QDate(2026, 4, 3), QTime(12, 0), zone) << "61" << false;
        // Only the dates count, never the times of day the pickers also hold.
        QTest::newRow("nine dates, a minute short of nine days")
            << kNow << QDateTime(QDate(2026, 4, 3), QTime(11, 59), zone) << "61" << false;
        QTest::newRow("nine dates, 23:59 to 00:01")
            << QDateTime(QDate(2026, 3, 25), QTime(23, 59), zone)
            << QDateTime(QDate(2026, 4, 3), QTime(0, 1), zone) << "61" << false;
        // One date apart makes 2 days, 604 / 2 = 302, even though only two minutes pass.
        QTest::newRow("the next date, 23:59 to 00:01")
            << QDateTime(QDate(2026, 3, 25), QTime(23, 59), zone)
            << QDateTime(QDate(2026, 3, 26), QTime(0, 1), zone) << "302" << false;
        // 604 dates apart would be 605 days. That is more than the pages, so it is refused with
        // the alert, just as kNow.addDays(604) is.
        QTest::newRow("604 dates, 23:59 to 00:01")
            << QDateTime(QDate(2026, 3, 25), QTime(23, 59), zone)
            << QDateTime(QDate(2026, 3, 25).addDays(604), QTime(0, 1), zone) << "0" << true;
        // Within one date there is one day, which gives 604 pages in it.
        QTest::newRow("later today") << kNow << kNow.addSecs(3600) << "604" << false;
        QTest::newRow("603 days") << kNow << kNow.addDays(603) << "1" << false;
        QTest::newRow("604 days") << kNow << kNow.addDays(604) << "0" << true;
        // Unlike "later today", an end equal to the start gives 0 and no alert. An end before the
        // start does the same.
        QTest::newRow("same moment") << kNow << kNow << "0" << false;
        QTest::newRow("end before start") << kNow.addDays(5) << kNow.addDays(2) << "0" << false;
    }
    void datePlans() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, alert);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        // The start picker is set here too. Every other test leaves it at now, as the screen opens
        // it.
        screen->outlets()->startDatePicker_outlet->setDate(start);
        screen->outlets()->endDatePicker_outlet->setDate(end);
        screen->DatePickerValueChaged_Action();
        QTEST(result(screen), "result");
        if (alert) {
            QCOMPARE(Alert::shown().size(), 1);
            QCOMPARE(Alert::shown().last().title, QStringLiteral("Kalevo"));
            QCOMPARE(Alert::shown().last().message,
                     QStringLiteral("Difference between dates should not be more than 604 days."));
        } else {
            QVERIFY(Alert::shown().isEmpty());
        }
    }

    // The pickers are wired to the screen: a day picked on either one gives a new result.
    void pickingADayCalculates() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        platform::DatePicker *end = screen->outlets()->endDatePicker_outlet;
        // Turning the day wheel three rows on gives 28 March, which is 4 days counted, so 604 / 4
        // = 151. The result comes from the picker's own wiring; the handler is not called by hand.
        QVERIFY(testsupport::spinWheelTo(end->dayWheel(), end->dayWheel()->selectedRow() + 3));
        QCOMPARE(end->date(), kNow.addDays(3));
        QCOMPARE(result(screen), QStringLiteral("151"));
    }

    // A start date turned before now turns back to now, and the result stays.
    void startTurnedIntoThePastTurnsBack() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        platform::DatePicker *start = screen->outlets()->startDatePicker_outlet;
        platform::DatePicker *end = screen->outlets()->endDatePicker_outlet;
        // Month row 3 is April in this zero-based wheel. 25 March to 25 April is 31 dates apart,
        // so 32 days, and 604 / 32 = 18.9 rounds up to 19.
        QVERIFY(testsupport::spinWheelTo(end->monthWheel(), 3)); // 25 April
        QCOMPARE(result(screen), QStringLiteral("19"));
        // The spin to day row 20 (the 21st, before now) is expected to fail, because the wheel
        // turns back before it can rest there.
        QVERIFY(!testsupport::spinWheelTo(start->dayWheel(), 20, 3));
        QCOMPARE(start->date(), kNow);
        // Row 24 is day 25, today, so the wheel shows now again as well as holding it.
        QCOMPARE(start->dayWheel()->selectedRow(), 24);
        QCOMPARE(result(screen), QStringLiteral("19"));
    }

    // The juz and hizb lists: a drag scrolls them and picks nothing, whatever row it starts or
    // ends on; a tap picks the row and gives its result.
    void listsScrollByDragAndPickByTap_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        // Row 6 is 7 juz a day, 30 / 7 = 4.3 rounds up to 5. Row 14 is 15 hizb a day, 60 / 15 = 4.
        QTest::newRow("juz") << "juzTab" << 6 << "5";
        QTest::newRow("hizb") << "hizbTab" << 14 << "4";
    }
    void listsScrollByDragAndPickByTap() {
        QFETCH(QString, tab);
        QFETCH(int, row);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        TAP_CENTRE(::tab(screen, tab));
        // The tab tap may start the panel's move, so the drag waits until nothing on the screen is
        // moving.
        QVERIFY(testsupport::waitForStillness(screen));
        platform::PickerView *list =
            tab == "juzTab" ? screen->outlets()->juzPicker_outlet : screen->outlets()->hizbPicker_outlet;
        const QString before = result(screen);
        QSignalSpy picked(list, &platform::PickerView::didSelectRow);
        const int scrolled = list->verticalScrollBar()->value();
        const QRect area = list->viewport()->rect();
        // The drag runs from 10 px above the viewport's bottom to 40 px under its top, so it
        // scrolls the list down. It starts and ends on rows, which a drag must not pick.
        testsupport::dragAcross(
            screen->window(),
            list->viewport()->mapTo(screen->window(), QPoint(area.center().x(), area.bottom() - 10)),
            list->viewport()->mapTo(screen->window(), QPoint(area.center().x(), area.top() + 40)), 10, 40);
        QVERIFY(testsupport::waitForScrollRest(list));
        QVERIFY(list->verticalScrollBar()->value() > scrolled);
        QCOMPARE(picked.size(), 0);
        // The opening row 2 stays picked and the result stays the same, which proves the drag
        // changed nothing but the scroll position.
        QCOMPARE(list->selectedRowInComponent(), 2);
        QCOMPARE(result(screen), before);
        // The list scrolls by touch alone and shows no desktop scroll bar, even while it has more
        // rows than it shows.
        QVERIFY(!list->verticalScrollBar()->isVisible());

        tapListRow(list, row);
        QCOMPARE(picked.size(), 1);
        // selectedalue takes the tapped row as it is, zero-based, the same number the result is
        // worked out from.
        QCOMPARE(screen->selectedalue, row);
        QTEST(result(screen), "result");
    }

    // Every part of the set-up is worked as a phone's: wheels and lists, no desktop spin box or
    // combo box, nothing to tap under a finger's size, no scroll bar. Each is drawn to a picture.
    void phoneControlsOnEveryTab_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("reminder");
        QTest::newRow("dates") << "datesTab" << false;
        QTest::newRow("juz") << "juzTab" << false;
        QTest::newRow("hizb") << "hizbTab" << false;
        QTest::newRow("pages") << "pagesTab" << false;
        // The reminder row opens the reminder's card on top of the dates category, so the card's
        // own controls are checked as well.
        QTest::newRow("reminder") << "datesTab" << true;
    }
    void phoneControlsOnEveryTab() {
        QFETCH(QString, tab);
        QFETCH(bool, reminder);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        TAP_CENTRE(::tab(screen, tab));
        if (reminder)
            TAP_CENTRE(screen->outlets()->readingReminderBtn);
        QVERIFY(testsupport::waitForStillness(screen));
        const QStringList found = desktopControls(screen);
        // The failure message lists each offending control on a line of its own, so one run shows
        // them all.
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        // Under the reminder's card only the card's buttons can be reached, as on a phone.
        VERIFY_BUTTONS_REACHABLE(reminder ? screen->outlets()->reminderBox : static_cast<QWidget *>(screen));
        // The picture is named after the data row, for example plan-setup-juz. An empty return
        // from renderWindow fails the row.
        QVERIFY(!testsupport::renderWindow(screen, QStringLiteral("plan-setup-") + QTest::currentDataTag())
                     .isEmpty());
    }

    // A start date left behind by the clock jumps to now and keeps the result as it was.
    void pastStartJumpsToNow() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        // On the dates category, "9" sets the end to 3 April and gives 61.
        enter(screen, QStringLiteral("9"));
        QCOMPARE(result(screen), QStringLiteral("61"));
        const QDateTime later = kNow.addSecs(5 * 60);
        // The clock moves five minutes on, so the start picker, still at kNow, now lies in the
        // past.
        Clock::set(later);
        screen->outlets()->endDatePicker_outlet->setDate(kNow.addDays(20));
        screen->DatePickerValueChaged_Action();
        QCOMPARE(screen->outlets()->startDatePicker_outlet->date(), later);
        // A 20-day end would give 21 days and 604 / 21 = 28.8, which is 29. The check expects the
        // nine-day 61 to stay after the start jumps to the new now.
        QCOMPARE(result(screen), QStringLiteral("61"));
    }

    // The Hijri calendar changes what the pickers show, not the dates they hold.
    void calendarSwitch() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        Ui::SchedulerController *ui = screen->outlets();
        enter(screen, QStringLiteral("9"));
        // IslamicCivil is the calendar the pickers are expected to take on when the hijri button
        // is tapped. The expected texts are built from it here and not written out.
        const QCalendar islamic(QCalendar::System::IslamicCivil);

        TAP_CENTRE(ui->hijriBtn_outlet);
        for (platform::DatePicker *picker : {ui->startDatePicker_outlet, ui->endDatePicker_outlet})
            QCOMPARE(picker->calendar().name(), islamic.name());
        QCOMPARE(ui->startDatePicker_outlet->text(),
                 kNow.date().toString(QStringLiteral("d MMMM yyyy"), islamic));
        platform::DatePicker *start = ui->startDatePicker_outlet;
        // The year wheel's rows are turned into years by the picker, so the wheel shows the
        // Islamic year of 25 March 2026.
        QCOMPARE(start->yearOfRow(start->yearWheel()->selectedRow()),
                 islamic.partsFromDate(kNow.date()).year);
        QCOMPARE(start->monthWheel()->titleForRow(start->monthWheel()->selectedRow()),
                 islamic.standaloneMonthName(QLocale(), islamic.partsFromDate(kNow.date()).month,
                                             islamic.partsFromDate(kNow.date()).year));
        // Both pickers hold the same instants as before the switch, and the result stays 61.
        QCOMPARE(ui->startDatePicker_outlet->date(), kNow);
        QCOMPARE(ui->endDatePicker_outlet->date(), kNow.addDays(9));
        QCOMPARE(result(screen), QStringLiteral("61"));

        // Switching back shows Gregorian text again, here for the end date nine days on.
        TAP_CENTRE(ui->georgianBtn_outlet);
        QCOMPARE(ui->endDatePicker_outlet->calendar().name(), QCalendar(QCalendar::System::Gregorian).name());
        QCOMPARE(ui->endDatePicker_outlet->text(), QStringLiteral("3 April 2026"));
    }

    // What a start stores, key by key; the keys of the other categories stay as they were, and
    // the reader opens in plan mode at the plan page.
    void startPlans_data() {
        QTest::addColumn<bool>("reschedule");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("tab"); // empty: the one the screen opens on
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("later"); // the pages field changed without confirming; null: not
        QTest::addColumn<QString>("result");
        QTest::addColumn<QVariantMap>("written");
        QTest::addColumn<int>("page");

        // The other categories' keys are stored 40 days back. Any of them that a start rewrites
        // shows up in the changed set, and the row fails unless it lists that key.
        const QDateTime earlier = kNow.addDays(-40);
        const QVariantMap others{{"juzIndex", "7"},
                                 {"HizbIndex", "11"},
                                 {"pageIndex", "13"},
                                 {"startDate", earlier},
                                 {"endDate", earlier.addDays(30)},
                                 {"progress", "1"}};
        const auto with = [](QVariantMap map, const QVariantMap &more) {
            map.insert(more);
            return map;
        };
        // Every start writes the same four keys, with the category's number and the result in both
        // day keys. "more" adds the category's own picker or field key and, where written,
        // progress.
        const auto plan = [](const char *category, const char *result, const QVariantMap &more) {
            QVariantMap keys{{"alreadyScheduled", "786"},
                             {"catSelected", category},
                             {"totDays", result},
                             {"daysToFinish", result}};
            keys.insert(more);
            return keys;
        };

        QTest::newRow("new, dates") << false << others << ""
                                    << "9" << QString() << "61" << plan("1", "61", {{"progress", "1"}}) << 1;
        QTest::newRow("new, 5 juz a day")
            << false << others << "juzTab"
            << "4" << QString() << "6" << plan("2", "6", {{"juzIndex", "4"}, {"progress", "1"}}) << 1;
        // Hizb as opened stores row 2 and gives 60 / 3 = 20.
        QTest::newRow("new, hizb as opened") << false << others << "hizbTab" << QString() << QString() << "20"
                                             << plan("3", "20", {{"HizbIndex", "2"}, {"progress", "1"}}) << 1;
        QTest::newRow("new, 7 pages a day")
            << false << others << "pagesTab"
            << "7" << QString() << "87" << plan("4", "87", {{"pageIndex", "7"}, {"progress", "1"}}) << 1;
        // The field is changed from 7 to 10 without Return after the result showed 87. The start
        // still uses 10: 604 / 10 = 60.4 gives 61, and 10 is stored.
        QTest::newRow("new, pages changed after the result")
            << false << others << "pagesTab"
            << "7"
            << "10"
            << "61" << plan("4", "61", {{"pageIndex", "10"}, {"progress", "1"}}) << 1;
        // A new plan ignores the earlier progress of 300: it counts all 604 pages, stores progress
        // "1" and opens the reader at page 1.
        QTest::newRow("new, after a plan read to page 300")
            << false << with(others, {{"progress", "300"}}) << "juzTab" << QString() << QString() << "10"
            << plan("2", "10", {{"juzIndex", "2"}, {"progress", "1"}}) << 1;

        // With a plan read to page 300, 304 pages, 31 hizb and 16 juz are left, and the reader
        // opens at page 300.
        const QVariantMap juzAt300 = with(others, {{"alreadyScheduled", "786"},
                                                   {"progress", "300"},
                                                   {"catSelected", "2"},
                                                   {"juzIndex", "5"},
                                                   {"daysToFinish", "4"}});
        QTest::newRow("reschedule, untouched")
            << true << juzAt300 << "" << QString() << QString() << "4"
            << plan("2", "4", {{"juzIndex", "5"}, {"progress", "300"}}) << 300;
        // Row 1 is 2 juz a day, 16 / 2 = 8.
        QTest::newRow("reschedule, 2 juz a day")
            << true << juzAt300 << ""
            << "1" << QString() << "8" << plan("2", "8", {{"juzIndex", "1"}, {"progress", "300"}}) << 300;
        // The hizb list opens at the stored row 11, which is 12 a day, so 31 / 12 = 2.6 rounds up
        // to 3.
        QTest::newRow("reschedule, hizb at its stored row")
            << true << juzAt300 << "hizbTab" << QString() << QString() << "3"
            << plan("3", "3", {{"HizbIndex", "11"}}) << 300;
        // 304 / 7 = 43.4 rounds up to 44. In the dates row below, 304 / 10 = 30.4 gives 31.
        QTest::newRow("reschedule, 7 pages a day")
            << true << juzAt300 << "pagesTab"
            << "7" << QString() << "44" << plan("4", "44", {{"pageIndex", "7"}}) << 300;
        QTest::newRow("reschedule, dates") << true << juzAt300 << "datesTab"
                                           << "9" << QString() << "31" << plan("1", "31", {}) << 300;
        // A negative stored page is planned as a whole copy: 604 / 7 = 87, and the reader opens at
        // page 1. The damaged progress itself is left as it was stored.
        QTest::newRow("reschedule, damaged page -40")
            << true << with(juzAt300, {{"progress", "-40"}}) << "pagesTab"
            << "7" << QString() << "87" << plan("4", "87", {{"pageIndex", "7"}, {"progress", "-40"}}) << 1;
        // A page past the end keeps the stored result of 2 and opens the reader at the last page,
        // 604.
        QTest::newRow("reschedule, damaged page 9999")
            << true << with(juzAt300, {{"progress", "9999"}, {"daysToFinish", "2"}}) << "" << QString()
            << QString() << "2" << plan("2", "2", {{"juzIndex", "5"}, {"progress", "9999"}}) << 604;
    }
    void startPlans() {
        QFETCH(bool, reschedule);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, tab);
        QFETCH(QString, input);
        QFETCH(QString, later);
        QFETCH(QVariantMap, written);
        QFETCH(int, page);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, stored, reschedule);
        if (!tab.isEmpty())
            TAP_CENTRE(::tab(screen, tab));
        enter(screen, input);
        if (!later.isNull())
            typePages(screen, later, false);
        // The snapshot is taken after the input and before the start, so only what the start
        // itself writes counts as changed.
        const QVariantMap before = home.snapshot();

        TAP_CENTRE(screen->outlets()->startReadingBtn);

        // Neither refusal title may appear. The failing message shows the alert's text.
        for (const Alert::Record &alert : Alert::shown())
            QVERIFY2(alert.title != "Quran" && alert.title != "Kalevo", qPrintable(alert.message));
        QTEST(result(screen), "result");
        const QVariantMap after = home.snapshot();
        QVariantMap changed = plantest::changes(before, after);
        // The dates category also writes both dates. These are taken out of the changed set and
        // compared with the pickers, since they are not fixed values known beforehand.
        if (written.value("catSelected") == "1") {
            QCOMPARE(changed.take("startDate").toDateTime(),
                     screen->outlets()->startDatePicker_outlet->date());
            QCOMPARE(changed.take("endDate").toDateTime(), screen->outlets()->endDatePicker_outlet->date());
        }
        for (auto it = written.begin(); it != written.end(); ++it) {
            // Values are compared as strings, so a stored number and its text form both pass.
            QCOMPARE(after.value(it.key()).toString(), it.value().toString());
            changed.remove(it.key());
        }
        // Whatever is left changed but not listed makes the row fail, and the failure names those
        // keys.
        QVERIFY2(changed.isEmpty(), qPrintable(QStringList(changed.keys()).join(", ")));

        // A start pushes the reader on top of the home. The cast fails, and so the QVERIFY, if
        // anything else is on top.
        auto *reader = qobject_cast<ReadControllerTarvel *>(home.top());
        QVERIFY(reader);
        QCOMPARE(reader->pageNumber, page);
        QCOMPARE(reader->fromSchedule, 786);
    }

    // A plan without a valid result is refused with an alert and stores nothing.
    void refusals_data() {
        QTest::addColumn<bool>("reschedule");
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("alert");
        // This is a plan read to page 300 on juz row 2 with a stored result of 3. Each row below
        // changes one key to make the start invalid.
        const QVariantMap juzAt = {{"alreadyScheduled", "786"}, {"catSelected", "2"}, {"juzIndex", "2"},
                                   {"daysToFinish", "3"},       {"progress", "300"},  {"pageIndex", "7"}};
        const auto at = [&](const QVariantMap &more) {
            QVariantMap map = juzAt;
            map.insert(more);
            return map;
        };
        QTest::newRow("nothing chosen") << false << QVariantMap{} << "" << QString() << kInvalidAlert;
        QTest::newRow("pages tab, nothing typed")
            << false << QVariantMap{} << "pagesTab" << QString() << kPagesAlert.arg(604);
        QTest::newRow("plan read to the end, juz again")
            << true << at({{"progress", "604"}}) << "juzTab" << QString() << kInvalidAlert;
        QTest::newRow("damaged page 9999, hizb")
            << true << at({{"progress", "9999"}}) << "hizbTab" << QString() << kInvalidAlert;
        QTest::newRow("damaged stored result -5")
            << true << at({{"daysToFinish", "-5"}}) << "" << QString() << kInvalidAlert;
        // 4294967297 is 2^32 + 1. Cut down to 32 bits it would be 1 and look valid, so the refusal
        // shows that no such wrap happens.
        QTest::newRow("damaged stored result 2^32 + 1")
            << true << at({{"daysToFinish", "4294967297"}}) << "" << QString() << kInvalidAlert;
        QTest::newRow("pages changed to letters") << false << QVariantMap{} << "pagesTab"
                                                  << "abc" << kPagesAlert.arg(604);
        QTest::newRow("pages emptied") << false << QVariantMap{} << "pagesTab"
                                       << "" << kPagesAlert.arg(604);
        // Pages category at page 300 leaves 304 pages. 305 typed without Return is past that, and
        // the alert names 304.
        QTest::newRow("pages beyond what is left")
            << true << at({{"catSelected", "4"}, {"daysToFinish", "44"}}) << ""
            << "305" << kPagesAlert.arg(304);
    }
    void refusals() {
        QFETCH(bool, reschedule);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, tab);
        QFETCH(QString, later);
        QFETCH(QString, alert);
        plantest::PlanHome home;
        SchedulerController *screen = open(home, stored, reschedule);
        if (!tab.isEmpty())
            TAP_CENTRE(::tab(screen, tab));
        // On the pages tab a confirmed 7 is entered first. The unconfirmed change that follows
        // must then be refused even though a valid result was shown.
        if (screen->TopBarSelected == 4 && tab == "pagesTab" && !later.isNull())
            enter(screen, QStringLiteral("7"));
        if (!later.isNull())
            typePages(screen, later, false);
        // Alerts from setting up the row are dropped, so the count of 1 below is the start's alert
        // alone.
        Alert::clearRecords();
        const QVariantMap before = home.snapshot();

        TAP_CENTRE(screen->outlets()->startReadingBtn);

        QCOMPARE(Alert::shown().size(), 1);
        QCOMPARE(lastAlert(), alert);
        // A refused start writes no key and leaves the screen on top, with no reader pushed.
        QCOMPARE(home.snapshot(), before);
        QCOMPARE(home.top(), screen);
        if (alert == kInvalidAlert)
            QCOMPARE(Alert::shown().last().title, QStringLiteral("Kalevo"));
    }

    // A reschedule plans what is left from the stored plan page and shows the stored plan.
    void rescheduleShowsStoredPlan() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home,
                                           {{"progress", "300"},
                                            {"catSelected", "2"},
                                            {"juzIndex", "5"},
                                            {"daysToFinish", "4"},
                                            {"reminderTime", "07:05 PM"}},
                                           true);
        Ui::SchedulerController *ui = screen->outlets();
        // At page 300, 304 pages, 31 hizb and 16 juz are left. The stored juz row 5 (6 a day) and
        // the stored result "4" are shown as they are.
        QCOMPARE(screen->RemainingPages, 304);
        QCOMPARE(screen->RemainingHizb, 31);
        QCOMPARE(screen->RemainingJuz, 16);
        QCOMPARE(screen->TopBarSelected, 2);
        // view2 is the juz page and view1 the dates page. Only the stored category's page is
        // shown.
        QVERIFY(ui->view2->isVisible() && !ui->view1->isVisible());
        QCOMPARE(ui->juzPicker_outlet->selectedRowInComponent(), 5);
        QCOMPARE(screen->selectedalue, 5);
        QCOMPARE(result(screen), QStringLiteral("4"));
        QCOMPARE(ui->reminderTimeLbl_outlet->text(), QStringLiteral("07:05 PM"));
    }

    // Stored texts are shown as they are, never read as markup.
    void storedTextShownAsIs_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("reminder time") << "reminderTime"
                                       << "<b>07:05</b> <img src=\"x.png\">PM";
        QTest::newRow("result") << "daysToFinish"
                                << "<i>4</i>";
    }
    void storedTextShownAsIs() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        // This guards the row itself: without markup the plain-text check would pass whatever the
        // label's format was.
        QVERIFY(Qt::mightBeRichText(stored));
        plantest::PlanHome home;
        SchedulerController *screen = open(home,
                                           {{"progress", "300"},
                                            {"catSelected", "2"},
                                            {"juzIndex", "5"},
                                            {"daysToFinish", "4"},
                                            {key, stored}},
                                           true);
        Ui::SchedulerController *ui = screen->outlets();
        QLabel *label = key == "reminderTime" ? ui->reminderTimeLbl_outlet : ui->daysToFinishLbl_outlet;
        QCOMPARE(label->text(), stored);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // On a reschedule the stored dates and the stored pages value are put back into their
    // controls, and the stored category's page is shown.
    void rescheduleKeepsStoredDatesAndPages() {
        plantest::PlanHome home;
        const QDateTime start = kNow.addDays(2), end = kNow.addDays(12);
        SchedulerController *dates = open(
            home, {{"progress", "1"}, {"catSelected", "1"}, {"startDate", start}, {"endDate", end}}, true);
        QCOMPARE(dates->outlets()->startDatePicker_outlet->date(), start);
        QCOMPARE(dates->outlets()->endDatePicker_outlet->date(), end);

        // The second screen is pushed onto the same home over the first one. Its category and
        // pages come from these two keys.
        home.defaults().setString("catSelected", "4");
        home.defaults().setString("pageIndex", "9");
        SchedulerController *pages = open(home, {}, true);
        QCOMPARE(pages->outlets()->numberOfPagesField_outlet->text(), QStringLiteral("9"));
        QVERIFY(pages->outlets()->view4->isVisible());
    }

    // A damaged stored category opens the date plan, and a start stores a real category. One
    // beyond 32 bits must not wrap round to a category.
    void damagedCategory_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("9") << "9";
        QTest::newRow("0") << "0";
        QTest::newRow("letters") << "juz";
        // Cut down to 32 bits, 4294967298 would be 2 (juz) and -4294967293 would be 3 (hizb). Both
        // must still open the dates category.
        QTest::newRow("2^32 + 2") << "4294967298";
        QTest::newRow("-2^32 + 3") << "-4294967293";
        QTest::newRow("beyond 64 bits") << "99999999999999999999999";
    }
    void damagedCategory() {
        QFETCH(QString, stored);
        plantest::PlanHome home;
        SchedulerController *screen =
            open(home, {{"catSelected", stored}, {"daysToFinish", "5"}, {"progress", "1"}, {"juzIndex", "4"}},
                 true);
        // Whatever the damaged value, the screen opens on category 1 with its dates page in view.
        QCOMPARE(screen->TopBarSelected, 1);
        QVERIFY(screen->outlets()->view1->isVisible());
        enter(screen, QStringLiteral("9"));
        TAP_CENTRE(screen->outlets()->startReadingBtn);
        // Nine days give a valid plan, so the start writes the category it was actually on.
        QCOMPARE(home.defaults().string("catSelected"), QStringLiteral("1"));
    }

    // A stored row outside its picker falls back to the usual row, which is what a start stores.
    void pickerRowFallback_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        // The juz list's rows run from 0 to 9 and the hizb list's from 0 to 19. Any stored row
        // outside these, including a 32-bit wrap of 4294967297 to 1, falls back to row 2.
        QTest::newRow("juz, last row") << "juzIndex"
                                       << "9" << 9;
        QTest::newRow("juz, one past") << "juzIndex"
                                       << "10" << 2;
        QTest::newRow("juz, negative") << "juzIndex"
                                       << "-1" << 2;
        QTest::newRow("juz, huge") << "juzIndex"
                                   << "99999999999" << 2;
        QTest::newRow("hizb, last row") << "HizbIndex"
                                        << "19" << 19;
        QTest::newRow("hizb, one past") << "HizbIndex"
                                        << "20" << 2;
        QTest::newRow("hizb, 2^32 + 1") << "HizbIndex"
                                        << "4294967297" << 2;
    }
    void pickerRowFallback() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, row);
        plantest::PlanHome home;
        const bool juz = key == "juzIndex";
        // The log is captured around the opening only, so the line counted below is one written
        // while the stored row was read.
        platform::startLogCapture();
        SchedulerController *screen = open(
            home, {{"progress", "1"}, {"catSelected", juz ? "2" : "3"}, {key, stored}, {"daysToFinish", "7"}},
            true);
        const QStringList lines = platform::takeCapturedLog();
        platform::PickerView *picker =
            juz ? screen->outlets()->juzPicker_outlet : screen->outlets()->hizbPicker_outlet;
        QCOMPARE(picker->selectedRowInComponent(), row);
        QCOMPARE(screen->selectedalue, row);
        // The out-of-range line is logged exactly once on a fallback and never for a row the list
        // has.
        QCOMPARE(lines.filter("is outside the picker").size(), row == 2 ? 1 : 0);
        TAP_CENTRE(screen->outlets()->startReadingBtn);
        // The start writes the row in use, so the fallback row 2 replaces the damaged stored
        // value.
        QCOMPARE(home.defaults().string(key), QString::number(row));
    }

    // A new plan opened after a reschedule plans the whole copy again.
    void newPlanAfterReschedule() {
        plantest::PlanHome home;
        // The reschedule screen is opened and left on the home, so the new screen opens above it
        // with progress 300 still stored.
        open(home, {{"progress", "300"}, {"catSelected", "2"}}, true);
        SchedulerController *fresh = open(home, {}, false);
        // The new plan counts the whole copy, 604 pages, 60 hizb and 30 juz, not what the
        // reschedule left.
        QCOMPARE(fresh->RemainingPages, 604);
        QCOMPARE(fresh->RemainingHizb, 60);
        QCOMPARE(fresh->RemainingJuz, 30);
    }

    // The result panel moves up under the pages field and down for the pickers, over 0.4 s,
    // with the screen taking no touches meanwhile.
    void panelMoves() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        Ui::SchedulerController *ui = screen->outlets();
        QWidget *panel = ui->timeInformationView_outlet;
        // Opened on the dates category, the panel lies at the foot of the screen, so its bottom
        // edge matches the screen's.
        QCOMPARE(panel->geometry().bottom(), screen->rect().bottom());

        // At the real speed the move takes time, so its duration and the blocked touches can be
        // seen before it ends.
        Animation::setSpeedFactor(1);
        TAP_CENTRE(tab(screen, "pagesTab"));
        QCOMPARE(Animation::lastRequestedDuration(), 0.4);
        // While the panel moves, the whole screen lets mouse and touch events pass through it.
        QVERIFY(screen->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Calling MoveSchedulerUp at speed 0 finishes the move at once. The log line and the
        // restored touches are what it does once the move is over.
        Animation::setSpeedFactor(0);
        platform::startLogCapture();
        screen->MoveSchedulerUp();
        QCOMPARE(platform::takeCapturedLog(), QStringList{"Picker View is Presented!"});
        QVERIFY(!screen->testAttribute(Qt::WA_TransparentForMouseEvents));
        // When up, the panel's top lies level with the separator line under the pages field.
        QCOMPARE(panel->y(), ui->seperaterLine_outlet->y());

        TAP_CENTRE(tab(screen, "juzTab"));
        // Going back to a list brings the panel down again until its bottom edge meets the
        // screen's.
        QCOMPARE(panel->y() + panel->height(), screen->height());
    }

    // Once the screen is still, the result panel lies at the foot of the screen for the dates
    // and the pickers, right under the pages field for pages a day, never over the title or
    // the tabs; and every button seen can be clicked, the panel's start button first of all.
    void panelPlaces_data() {
        // stored is the category a reschedule opens on. New plans write it as empty and ignore it,
        // since they do not read a stored category.
        QTest::addColumn<bool>("reschedule");
        QTest::addColumn<QString>("stored"); // the stored category of a reschedule
        QTest::addColumn<QString>("tab");    // clicked after opening; empty: none
        QTest::addColumn<bool>("up");
        QTest::newRow("new, as opened") << false << ""
                                        << "" << false;
        QTest::newRow("new, juz") << false << ""
                                  << "juzTab" << false;
        QTest::newRow("new, hizb") << false << ""
                                   << "hizbTab" << false;
        QTest::newRow("new, pages") << false << ""
                                    << "pagesTab" << true;
        QTest::newRow("new, pages then dates") << false << ""
                                               << "pagesTab,datesTab" << false;
        QTest::newRow("reschedule, dates") << true << "1"
                                           << "" << false;
        QTest::newRow("reschedule, juz") << true << "2"
                                         << "" << false;
        QTest::newRow("reschedule, hizb") << true << "3"
                                          << "" << false;
        QTest::newRow("reschedule, pages") << true << "4"
                                           << "" << true;
        QTest::newRow("reschedule, pages then juz") << true << "4"
                                                    << "juzTab" << false;
    }
    void panelPlaces() {
        QFETCH(bool, reschedule);
        QFETCH(QString, stored);
        QFETCH(QString, tab);
        QFETCH(bool, up);
        // The moves run as a user sees them, over their 0.4 s.
        Animation::setSpeedFactor(1);
        // The guard puts the speed back to 0 when the function leaves, including when a failed
        // check returns early.
        const auto instant = qScopeGuard([] { Animation::setSpeedFactor(0); });
        plantest::PlanHome home;
        SchedulerController *screen = open(home,
                                           {{"progress", "300"},
                                            {"catSelected", stored},
                                            {"juzIndex", "1"},
                                            {"HizbIndex", "2"},
                                            {"pageIndex", "7"},
                                            {"daysToFinish", "8"}},
                                           reschedule);
        // The tab column can list more than one tab, separated by commas, and they are tapped in
        // turn. "pagesTab,datesTab" moves the panel up and then down again.
        for (const QString &name : tab.split(',', Qt::SkipEmptyParts))
            TAP_CENTRE(::tab(screen, name));
        QVERIFY(testsupport::waitForStillness(screen));

        Ui::SchedulerController *ui = screen->outlets();
        const QWidget *panel = ui->timeInformationView_outlet;
        const QWidget *tabs = ui->topActionBar_outlet;
        // The tabs' bottom edge is mapped into the screen's coordinates and the panel's top must
        // lie below it.
        QVERIFY2(panel->y() > tabs->mapTo(screen, QPoint(0, tabs->height())).y(),
                 "the result panel lies over the title or the tabs");
        if (up) {
            const QWidget *field = ui->numberOfPagesField_outlet;
            QCOMPARE(panel->y(), ui->seperaterLine_outlet->y());
            // The bottom of the pages field must not reach below the panel's top, so the field
            // stays in view above it.
            QVERIFY(field->mapTo(screen, QPoint(0, field->height())).y() <= panel->y());
        } else {
            QCOMPARE(panel->geometry().bottom(), screen->rect().bottom());
        }
        VERIFY_BUTTONS_REACHABLE(screen);
        // The start and reminder buttons are checked as well, in case the reachability check above
        // skips them.
        QVERIFY(testsupport::reachableAtCentre(ui->startReadingBtn));
        QVERIFY(testsupport::reachableAtCentre(ui->readingReminderBtn));
    }

    // Tapping beside the pages field puts the keyboard away and takes the value.
    void tapTakesPages() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        TAP_CENTRE(tab(screen, "pagesTab"));
        QLineEdit *field = screen->outlets()->numberOfPagesField_outlet;
        // The field must have focus before typing. Otherwise the typed 7 would go elsewhere and
        // the result check would test nothing.
        TAP_CENTRE(field);
        QVERIFY(field->hasFocus());
        testsupport::typeText(screen, "7");
        // A tap on the heading takes focus from the field and hands over its value, which gives
        // 604 / 7 = 87.
        TAP_CENTRE(screen->outlets()->lastheadingLabel_outlet);
        QVERIFY(!field->hasFocus());
        QCOMPARE(result(screen), QStringLiteral("87"));
    }

    // Setting the reminder twice leaves one daily reminder, at the second time; a time already
    // past today fires first tomorrow.
    void reminder() {
        plantest::PlanHome home;
        LocalNotificationCenter *center = LocalNotificationCenter::shared();
        // This notification is already pending before the screen opens. Setting a reminder must
        // remove it, since the check below expects exactly one pending.
        LocalNotification launch;
        launch.fireDate = kNow.addSecs(3600);
        center->scheduleLocalNotification(launch);
        SchedulerController *screen = open(home, {}, false);
        Ui::SchedulerController *ui = screen->outlets();

        // The 19:05 time is still ahead of noon, so it fires today. 06:30 is already past, so it
        // fires first on 26 March. The label text uses the locale's AM/PM words.
        const struct {
            QTime time;
            QDateTime fires;
            QString text;
        } settings[] = {
            {QTime(19, 5), QDateTime(QDate(2026, 3, 25), QTime(19, 5), QTimeZone("Europe/London")),
             "07:05 " + QLocale().pmText()},
            {QTime(6, 30), QDateTime(QDate(2026, 3, 26), QTime(6, 30), QTimeZone("Europe/London")),
             "06:30 " + QLocale().amText()},
        };
        for (const auto &setting : settings) {
            TAP_CENTRE(ui->readingReminderBtn);
            QVERIFY(ui->setReminderView_outlet->isVisible());
            // The reminder card covers the whole screen, so only its own buttons can be reached.
            QCOMPARE(ui->setReminderView_outlet->geometry(), screen->rect());
            // Each time the card opens, the wheels start at now rather than at the time set
            // before.
            QCOMPARE(ui->reminderDate_outlet->dateTime(), kNow);
            QVERIFY(turnReminderTo(ui, setting.time));
            TAP_CENTRE(ui->reminderSetBtn);
            QVERIFY(!ui->setReminderView_outlet->isVisible());

            const QList<LocalNotification> pending = center->scheduledLocalNotifications();
            // One pending entry after each setting shows that both the launch notification and the
            // first reminder were replaced, not added to.
            QCOMPARE(pending.size(), 1);
            QCOMPARE(pending.first().fireDate, setting.fires);
            QCOMPARE(pending.first().timeZone, QStringLiteral("Europe/London"));
            QCOMPARE(pending.first().repeatInterval, LocalNotification::Repeat::Day);
            QCOMPARE(pending.first().alertBody, QStringLiteral("Reminder to read Quran."));
            QCOMPARE(pending.first().applicationIconBadgeNumber, 1);
            QCOMPARE(pending.first().soundName, QStringLiteral("default"));
            QCOMPARE(center->currentUserNotificationTypes(), 7);
            QCOMPARE(ui->reminderTimeLbl_outlet->text(), setting.text);
            QCOMPARE(home.defaults().string("reminderTime"), setting.text);
        }

        // Closing changes neither the reminder nor its stored time.
        const QList<LocalNotification> pending = center->scheduledLocalNotifications();
        TAP_CENTRE(ui->readingReminderBtn);
        QVERIFY(turnReminderTo(ui, QTime(9, 0)));
        TAP_CENTRE(ui->reminderCloseBtn);
        QVERIFY(!ui->setReminderView_outlet->isVisible());
        QCOMPARE(center->scheduledLocalNotifications(), pending);
        // The stored time is still the second setting's "06:30" text, not the 9:00 turned on the
        // wheels before closing.
        QCOMPARE(home.defaults().string("reminderTime"), settings[1].text);
    }

    // The first reminder falls on the plan's first day.
    void reminderOnStartDay() {
        plantest::PlanHome home;
        SchedulerController *screen = open(home, {}, false);
        Ui::SchedulerController *ui = screen->outlets();
        // The start moves 8 days on, to 2 April. The reminder must take that date and not the next
        // 7:15 after now.
        ui->startDatePicker_outlet->setDate(kNow.addDays(8));
        TAP_CENTRE(ui->readingReminderBtn);
        QVERIFY(turnReminderTo(ui, QTime(7, 15)));
        TAP_CENTRE(ui->reminderSetBtn);
        const QList<LocalNotification> pending =
            LocalNotificationCenter::shared()->scheduledLocalNotifications();
        QCOMPARE(pending.size(), 1);
        // 7:15 on 2 April falls after the clock change, so the local time is built in the
        // Europe/London zone and not from a fixed offset.
        QCOMPARE(pending.first().fireDate,
                 QDateTime(QDate(2026, 4, 2), QTime(7, 15), QTimeZone("Europe/London")));
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs every private slot. The
// moc include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SchedulerTest)
#include "tst_scheduler.moc"
