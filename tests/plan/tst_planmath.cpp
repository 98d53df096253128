// The plan's arithmetic without a window: hizb counted from the page table, the remaining
// amounts and results of new plans and reschedules, plans between dates across clock changes,
// the progress figures (also from damaged stored values) and the daily reminder.
#include "plan/HizbPageThresholds.h"
#include "plan/PlanMath.h"
#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"

#include <QTimeZone>
#include <QtTest>

#include <limits>

using plan::DatePlan;

namespace {

// Times are built in the named Europe/London zone, so each row fixes its own offset. initTestCase
// additionally requires the system zone to match, so local-time conversions inside the plan code
// agree with these values.
QDateTime london(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/London"));
}

} // namespace

class PlanMathTest : public QObject {
    Q_OBJECT

private slots:
    // A failing initTestCase makes QtTest skip every test function. In any other system zone the
    // run stops before a row executes.
    void initTestCase() { QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/London")); }

    // The result is the number of table start pages at or below the page, plus one from page 604
    // on. Pages 1–10 give 0, 11 gives 1, 591 (the last start) to 603 give 59, and 604 or more give
    // 60. Zero, negatives and the int extremes are clamped, not overflowed.
    void hizbFromPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("hizb");
        QTest::newRow("first page") << 1 << 0;
        QTest::newRow("last page before hizb 2") << 10 << 0;
        QTest::newRow("hizb 2 starts") << 11 << 1;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("21") << 21 << 1;
        QTest::newRow("hizb 3 starts") << 22 << 2;
        QTest::newRow("11-page hizb, last page") << 412 << 40;
        QTest::newRow("11-page hizb, next") << 413 << 41;
        QTest::newRow("9-page hizb, start") << 513 << 51;
        QTest::newRow("9-page hizb, last page") << 521 << 51;
        QTest::newRow("9-page hizb, next") << 522 << 52;
        QTest::newRow("590") << 590 << 58;
        QTest::newRow("591") << 591 << 59;
        QTest::newRow("603") << 603 << 59;
        QTest::newRow("last page") << 604 << 60;
        QTest::newRow("beyond the copy") << 700 << 60;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -7 << 0;
        QTest::newRow("lowest int") << std::numeric_limits<int>::min() << 0;
        QTest::newRow("highest int") << std::numeric_limits<int>::max() << 60;
    }
    // The free function and both controllers' static copies must agree on every page.
    void hizbFromPage() {
        QFETCH(int, page);
        QFETCH(int, hizb);
        QCOMPARE(plan::GetHizbFromPAge(page), hizb);
        QCOMPARE(SchedulerController::GetHizbFromPAge(page), hizb);
        QCOMPARE(ProgressController::GetHizbFromPAge(page), hizb);
    }

    // Each hizb starts where the table says, and only there does the count go up.
    void everyPageCountsByTheTable() {
        // There are 59 start pages, and consecutive starts are 8 to 12 pages apart. The rows above
        // exercise an 11-page and a 9-page hizb.
        const auto &table = plan::HizbPageThresholds;
        QCOMPARE(int(table.size()), 59);
        for (size_t n = 1; n < table.size(); ++n) {
            const int gap = table[n] - table[n - 1];
            QVERIFY2(gap >= 8 && gap <= 12, qPrintable(QString::number(table[n])));
        }
        int last = 0;
        // Walks every page. The count must rise by exactly one on a start page or on page 604 and
        // stay flat elsewhere. Starting from last = 0 also requires page 1 to give 0.
        for (int page = 1; page <= 604; ++page) {
            const int hizb = plan::GetHizbFromPAge(page);
            const bool starts = std::find(table.begin(), table.end(), page) != table.end() || page == 604;
            QCOMPARE(hizb - last, starts ? 1 : 0);
            last = hizb;
        }
    }

    // The stored page is clamped to 1..604. Zero, which the row names for an absent or non-numeric
    // value, and every negative give 1. The qint64 extremes must not wrap.
    void planPage_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("page");
        QTest::newRow("absent or letters") << qint64(0) << 1;
        QTest::newRow("negative") << qint64(-50) << 1;
        QTest::newRow("first") << qint64(1) << 1;
        QTest::newRow("middle") << qint64(300) << 300;
        QTest::newRow("last") << qint64(604) << 604;
        QTest::newRow("past the last") << qint64(605) << 604;
        QTest::newRow("huge") << std::numeric_limits<qint64>::max() << 604;
        QTest::newRow("hugely negative") << std::numeric_limits<qint64>::min() << 1;
    }
    void planPage() {
        QFETCH(qint64, stored);
        QFETCH(int, page);
        QCOMPARE(plan::planPage(stored), page);
    }

    // Categories follow the row names: 1 dates, 2 juz, 3 hizb, 4 pages. A default RemainingAmounts
    // stands for a new plan, where 7 pages a day needs 87 days (604 / 7 = 86.3, rounded up). At
    // page 300, 31 hizb at 3 a day gives 11 and 304 pages at 7 gives 44. Zero or negative amounts
    // give 0, huge ones give 1, and category 0 gives no value, shown as -1.
    void results_data() {
        QTest::addColumn<int>("planPage"); // 0: a new plan
        QTest::addColumn<int>("category");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("result"); // -1: none
        QTest::newRow("new, dates") << 0 << 1 << qint64(5) << 1;
        QTest::newRow("new, 3 juz a day") << 0 << 2 << qint64(3) << 10;
        QTest::newRow("new, 3 hizb a day") << 0 << 3 << qint64(3) << 20;
        QTest::newRow("new, 7 pages a day") << 0 << 4 << qint64(7) << 87;
        QTest::newRow("new, 604 pages a day") << 0 << 4 << qint64(604) << 1;
        QTest::newRow("new, 1 page a day") << 0 << 4 << qint64(1) << 604;
        QTest::newRow("at 300, 2 juz a day") << 300 << 2 << qint64(2) << 8;
        QTest::newRow("at 300, 3 hizb a day") << 300 << 3 << qint64(3) << 11;
        QTest::newRow("at 300, 7 pages a day") << 300 << 4 << qint64(7) << 44;
        QTest::newRow("at the end, 1 juz a day") << 604 << 2 << qint64(1) << 0;
        QTest::newRow("no amount") << 0 << 4 << qint64(0) << 0;
        QTest::newRow("pages a day at the limit") << 0 << 4 << std::numeric_limits<qint64>::max() << 1;
        QTest::newRow("juz a day at the limit") << 300 << 2 << std::numeric_limits<qint64>::max() << 1;
        QTest::newRow("negative amount") << 0 << 3 << std::numeric_limits<qint64>::min() << 0;
        QTest::newRow("no category") << 0 << 0 << qint64(3) << -1;
    }
    void results() {
        QFETCH(int, planPage);
        QFETCH(int, category);
        QFETCH(qint64, amount);
        QFETCH(int, result);
        const plan::RemainingAmounts remaining =
            planPage ? plan::remainingAt(planPage) : plan::RemainingAmounts{};
        const std::optional<int> got = plan::planResult(category, remaining, amount);
        QCOMPARE(got.value_or(-1), result);
    }

    // Pages left are 604 minus the clamped page, so page 300 leaves 304. Hizb and juz left come
    // from the page's hizb count (29 at page 300, leaving 31; juz 14, leaving 16). Page 0 reads as
    // page 1, and 9999 as 604.
    void remaining_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("hizb");
        QTest::addColumn<int>("juz");
        QTest::newRow("first page") << 1 << 603 << 60 << 30;
        QTest::newRow("page 300") << 300 << 304 << 31 << 16;
        QTest::newRow("last page") << 604 << 0 << 0 << 0;
        QTest::newRow("damaged: 0") << 0 << 603 << 60 << 30;
        QTest::newRow("damaged: 9999") << 9999 << 0 << 0 << 0;
    }
    void remaining() {
        QFETCH(int, page);
        const plan::RemainingAmounts left = plan::remainingAt(page);
        QTEST(left.pages, "pages");
        QTEST(left.hizb, "hizb");
        QTEST(left.juz, "juz");
    }

    // Only results from 1 to 604 are startable. 4294967297 is 2^32 + 1, whose low 32 bits are 1,
    // so it passes only if the value is truncated before the check.
    void startable_data() {
        QTest::addColumn<qint64>("result");
        QTest::addColumn<bool>("startable");
        QTest::newRow("0") << qint64(0) << false;
        QTest::newRow("negative") << qint64(-5) << false;
        QTest::newRow("1") << qint64(1) << true;
        QTest::newRow("604") << qint64(604) << true;
        QTest::newRow("605") << qint64(605) << false;
        QTest::newRow("wraps to a small number in 32 bits") << qint64(4294967297) << false;
    }
    void startable() {
        QFETCH(qint64, result);
        QTEST(plan::isStartableResult(result), "startable");
    }

    // Days counts calendar dates between start and end, ignoring times. Pages per day is the
    // remaining pages divided by days + 1, rounded up. Nine days gives 604 / 10 = 60.4, so 61. One
    // day gives 604 / 2 = 302, and zero days gives 604.
    void datePlans_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<int>("remainingPages");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<int>("pagesPerDay");
        const QDateTime start = london(2026, 3, 25, 12, 0);
        const int planned = int(DatePlan::Outcome::Planned);
        QTest::newRow("nine days, over the spring change")
            << start << london(2026, 4, 3, 12, 0) << 604 << planned << qint64(9) << 61;
        QTest::newRow("the 23-hour day")
            << london(2026, 3, 28, 12, 0) << london(2026, 3, 29, 12, 0) << 604 << planned << qint64(1) << 302;
        QTest::newRow("the 25-hour day") << london(2026, 10, 24, 12, 0) << london(2026, 10, 25, 12, 0) << 604
                                         << planned << qint64(1) << 302;
        // Only the dates count, never the times of day the pickers also hold.
        QTest::newRow("nine dates, a minute short of nine days")
            << start << london(2026, 4, 3, 11, 59) << 604 << planned << qint64(9) << 61;
        QTest::newRow("nine dates, 23:59 to 00:01")
            << london(2026, 3, 25, 23, 59) << london(2026, 4, 3, 0, 1) << 604 << planned << qint64(9) << 61;
        QTest::newRow("nine dates, 00:01 to 23:59")
            << london(2026, 3, 25, 0, 1) << london(2026, 4, 3, 23, 59) << 604 << planned << qint64(9) << 61;
        QTest::newRow("the next date, two minutes later")
            << london(2026, 3, 25, 23, 59) << london(2026, 3, 26, 0, 1) << 604 << planned << qint64(1) << 302;
        QTest::newRow("603 dates, 23:59 to 00:01")
            << london(2026, 3, 25, 23, 59)
            << QDateTime(QDate(2026, 3, 25).addDays(603), QTime(0, 1), QTimeZone("Europe/London")) << 604
            << planned << qint64(603) << 1;
        // 604 days would need 605 reading days for 604 pages, which is under one page a day, so
        // the outcome is TooLong with 0 pages. The same limit applies at page 300 with 304 pages
        // left.
        QTest::newRow("604 dates, 23:59 to 00:01")
            << london(2026, 3, 25, 23, 59)
            << QDateTime(QDate(2026, 3, 25).addDays(604), QTime(0, 1), QTimeZone("Europe/London")) << 604
            << int(DatePlan::Outcome::TooLong) << qint64(604) << 0;
        QTest::newRow("later the same day")
            << start << london(2026, 3, 25, 18, 0) << 604 << planned << qint64(0) << 604;
        QTest::newRow("603 days") << start << start.addDays(603) << 604 << planned << qint64(603) << 1;
        QTest::newRow("604 days") << start << start.addDays(604) << 604 << int(DatePlan::Outcome::TooLong)
                                  << qint64(604) << 0;
        QTest::newRow("303 days at page 300")
            << start << start.addDays(303) << 304 << planned << qint64(303) << 1;
        QTest::newRow("304 days at page 300")
            << start << start.addDays(304) << 304 << int(DatePlan::Outcome::TooLong) << qint64(304) << 0;
        // With no pages left, even a three-day plan is TooLong.
        QTest::newRow("nothing left")
            << start << start.addDays(3) << 0 << int(DatePlan::Outcome::TooLong) << qint64(3) << 0;
        QTest::newRow("end before start")
            << start << start.addDays(-2) << 604 << int(DatePlan::Outcome::EndBeforeStart) << qint64(0) << 0;
        // Equal moments are SameMoment, while a later time on the same date is a Planned zero-day
        // plan. A backward range reports EndBeforeStart. Both failures carry 0 days and 0 pages.
        QTest::newRow("same moment") << start << start << 604 << int(DatePlan::Outcome::SameMoment)
                                     << qint64(0) << 0;
    }
    void datePlans() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(int, remainingPages);
        const DatePlan got = plan::planForDates(start, end, remainingPages);
        QTEST(int(got.outcome), "outcome");
        QTEST(got.days, "days");
        QTEST(got.pagesPerDay, "pagesPerDay");
    }

    // A moment counts as before only when it is 60 seconds or more earlier than now. At 59 seconds
    // back, at now, and at any future time the answer is false.
    void minuteBefore_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("before");
        QTest::newRow("59 s ago") << -59 << false;
        QTest::newRow("60 s ago") << -60 << true;
        QTest::newRow("now") << 0 << false;
        QTest::newRow("in an hour") << 3600 << false;
    }
    void minuteBefore() {
        QFETCH(int, seconds);
        const QDateTime now = london(2026, 3, 25, 12, 0);
        QTEST(plan::isMinuteBefore(now.addSecs(seconds), now), "before");
    }

    // The same stored amount goes into daysToFinish and every index field, so the category alone
    // decides which one is read. In juz and hizb rows the value is one less than the amount the
    // row names (1 for 2 juz, 2 for 3 hizb). Pages and dates rows hold the page count itself. Day
    // figures round down: 304 pages at 7 a day leave 43 days, and 300 read make 42.
    void progress_data() {
        QTest::addColumn<qint64>("stored"); // "progress" as read
        QTest::addColumn<qint64>("category");
        QTest::addColumn<qint64>("perDay");        // the category's stored amount
        QTest::addColumn<QList<int>>("remaining"); // juz, hizb, pages, days
        QTest::addColumn<QList<int>>("read");
        QTest::addColumn<float>("remainingShare");

        const auto row = [](const char *name, qint64 stored, qint64 category, qint64 perDay,
                            QList<int> remaining, QList<int> read, float share) {
            QTest::newRow(name) << stored << category << perDay << remaining << read << share;
        };
        row("page 1, no plan", 1, 0, 0, {30, 60, 603, 0}, {0, 0, 1, 0}, 603 * 100 / 604.0 / 100);
        row("page 604", 604, 4, 7, {0, 0, 0, 0}, {30, 60, 604, 86}, 0);
        row("2 juz a day at 300", 300, 2, 1, {16, 31, 304, 8}, {14, 29, 300, 7}, 304 * 100 / 604.0 / 100);
        row("3 hizb a day at 300", 300, 3, 2, {16, 31, 304, 10}, {14, 29, 300, 9}, 304 * 100 / 604.0 / 100);
        row("7 pages a day at 300", 300, 4, 7, {16, 31, 304, 43}, {14, 29, 300, 42}, 304 * 100 / 604.0 / 100);
        row("61 pages a day at 123", 123, 1, 61, {30 - 6, 60 - 12, 481, 7}, {6, 12, 123, 2},
            481 * 100 / 604.0 / 100);
        row("no pages a day", 300, 4, 0, {16, 31, 304, 0}, {14, 29, 300, 0}, 304 * 100 / 604.0 / 100);
        row("negative pages a day", 300, 4, -7, {16, 31, 304, 0}, {14, 29, 300, 0}, 304 * 100 / 604.0 / 100);
        row("juz row -3", 300, 2, -3, {16, 31, 304, 0}, {14, 29, 300, 0}, 304 * 100 / 604.0 / 100);
        // The largest qint64 as the juz value must give 0 days, not an overflowed figure.
        row("juz row at the limit", 300, 2, std::numeric_limits<qint64>::max(), {16, 31, 304, 0},
            {14, 29, 300, 0}, 304 * 100 / 604.0 / 100);
        row("damaged page 9999", 9999, 4, 7, {0, 0, 0, 0}, {30, 60, 604, 86}, 0);
        // A damaged negative page reads as page 1, so 603 pages remain while 1 counts as read.
        row("damaged page -20", -20, 4, 7, {30, 60, 603, 86}, {0, 0, 1, 0}, 603 * 100 / 604.0 / 100);
    }
    void progress() {
        QFETCH(qint64, stored);
        QFETCH(qint64, category);
        QFETCH(qint64, perDay);
        QFETCH(QList<int>, remaining);
        QFETCH(QList<int>, read);
        QFETCH(float, remainingShare);

        plan::PlanState state;
        state.page = plan::planPage(stored);
        state.category = category;
        state.daysToFinish = state.juzIndex = state.hizbIndex = state.pageIndex = perDay;
        const plan::ProgressFigures left = plan::remainingFigures(state);
        const plan::ProgressFigures done = plan::readFigures(state);
        // The figure lists are in the column order: juz, hizb, pages, days.
        QCOMPARE((QList<int>{left.juz, left.hizb, left.pages, left.days}), remaining);
        QCOMPARE((QList<int>{done.juz, done.hizb, done.pages, done.days}), read);
        QCOMPARE(left.share, remainingShare);
        // The read share is expected as page × 100 / 604, converted to float and divided by 100.
        // Page 300 gives about 0.497, and page 604 gives 1.
        QCOMPARE(done.share, float(state.page * 100 / 604.0) / 100.0f);
        // Both shares stay within 0..1 in every row, damaged pages included.
        QVERIFY(left.share >= 0 && left.share <= 1 && done.share >= 0 && done.share <= 1);
    }

    // With now at 10:00 on 25 March, the picked time of day is kept and moved to its next
    // occurrence after now. An earlier time, or exactly 10:00, fires tomorrow. An older date with
    // a later time fires today. A later date is kept, including 06:30 after the spring change.
    void firstFiring_data() {
        QTest::addColumn<QDateTime>("picked");
        QTest::addColumn<QDateTime>("fires");
        QTest::newRow("later today") << london(2026, 3, 25, 19, 5) << london(2026, 3, 25, 19, 5);
        QTest::newRow("earlier today") << london(2026, 3, 25, 8, 0) << london(2026, 3, 26, 8, 0);
        QTest::newRow("this very minute") << london(2026, 3, 25, 10, 0) << london(2026, 3, 26, 10, 0);
        QTest::newRow("an older day, time still to come")
            << london(2026, 3, 20, 19, 0) << london(2026, 3, 25, 19, 0);
        QTest::newRow("a later day") << london(2026, 4, 1, 7, 0) << london(2026, 4, 1, 7, 0);
        QTest::newRow("a later day, after the change")
            << london(2026, 3, 30, 6, 30) << london(2026, 3, 30, 6, 30);
    }
    void firstFiring() {
        QFETCH(QDateTime, picked);
        QFETCH(QDateTime, fires);
        QCOMPARE(plan::firstReminderFireDate(picked, london(2026, 3, 25, 10, 0)), fires);
    }

    // Types act as a bit set, as the rows show: 1 gives the badge, 2 the sound and 4 the alert
    // body, and 7 gives all three. Date, zone name and daily repeat are the same in every row,
    // because 08:00 has already passed at 10:00.
    void reminderContent_data() {
        QTest::addColumn<int>("types");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("sound");
        QTest::newRow("nothing allowed") << 0 << "" << 0 << "";
        QTest::newRow("alerts only") << 4 << "Reminder to read Quran." << 0 << "";
        QTest::newRow("badges only") << 1 << "" << 1 << "";
        QTest::newRow("sounds only") << 2 << "" << 0 << "default";
        QTest::newRow("everything") << 7 << "Reminder to read Quran." << 1 << "default";
    }
    void reminderContent() {
        QFETCH(int, types);
        const QDateTime now = london(2026, 3, 25, 10, 0);
        const platform::LocalNotification reminder =
            plan::readingReminder(london(2026, 3, 25, 8, 0), now, types);
        QCOMPARE(reminder.fireDate, london(2026, 3, 26, 8, 0));
        QCOMPARE(reminder.timeZone, QStringLiteral("Europe/London"));
        QCOMPARE(reminder.repeatInterval, platform::LocalNotification::Repeat::Day);
        QTEST(reminder.alertBody, "body");
        QTEST(reminder.applicationIconBadgeNumber, "badge");
        QTEST(reminder.soundName, "sound");
    }

    // The time shows on a 12-hour clock with a two-digit hour and the locale's AM or PM text.
    // 19:05 shows as 07:05, and half past midnight shows as 12:30.
    void reminderText() {
        QCOMPARE(plan::reminderTimeText(london(2026, 3, 25, 19, 5)), "07:05 " + QLocale().pmText());
        QCOMPARE(plan::reminderTimeText(london(2026, 3, 25, 0, 30)), "12:30 " + QLocale().amText());
    }
};

// Creates the application object and runs each private slot, starting with initTestCase's zone
// check.
QTEST_MAIN(PlanMathTest)
#include "tst_planmath.moc"
