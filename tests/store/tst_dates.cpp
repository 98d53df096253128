// The date functions, in a zone whose clocks change (Europe/London: forward on 29 March 2026,
// back on 25 October 2026).
#include "platform/Locale.h"
#include "store/DataManagerHey.h"

#include <QTimeZone>
#include <QtTest>

#include <ctime>

using Dates = QList<QDateTime>;

// Builds a wall-clock moment that is read in whatever zone TZ names when it is built, so local(y,
// m, d, 10) is 10:00 on that day there; leaving out the hour gives midnight.
static QDateTime local(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

// Moves the process to another zone; local times are read in it from the next call on.
static void useZone(const QByteArray &zone) {
    // The C library reads TZ again only on tzset, so both steps are needed before the next local
    // conversion.
    qputenv("TZ", zone);
    tzset();
}

// Each slot runs in London unless it moves the zone itself; cleanup restores the zone and the
// calendar after every row, so a failing row cannot pass its zone or Islamic calendar on to the
// next.
class DatesTest : public QObject {
    Q_OBJECT

    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();

private slots:
    void initTestCase() {
        // All the London rows depend on its clock changes, so the run has to start with TZ already
        // set to Europe/London; this is checked once, before any slot runs.
        QCOMPARE(QDateTime::currentDateTime().timeZone().id(), QByteArray("Europe/London"));
    }
    void cleanup() {
        // Puts back the default calendar, because dateKey and addingMonthsInTheIslamicCalendar
        // switch to Islamic civil.
        platform::Locale::resetCalendar();
        useZone("Europe/London");
    }

    // Days on which the clocks skip the schedule's time of day, or midnight itself (2026: London
    // skips 01:00-02:00 on 29 March, Cairo 00:00-01:00 on 24 April, Santiago 00:00-01:00 on
    // 6 September). Every plan day is a moment of its own calendar day, at the start's time where
    // that day has it; a plan whose end falls in a gap still has all its days; and every day has
    // a key.
    void skippedTimes_data() {
        // Each row starts a seven-day plan at date and time in zone; skipped is the day without
        // that time, and there is where the plan lands on it instead, one hour later, so 01:30
        // becomes 02:30 and 00:00 becomes 01:00.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("skipped");
        QTest::addColumn<QTime>("there"); // the plan day's local time on the skipped day
        QTest::newRow("London, a day without 01:30") << QByteArray("Europe/London") << QDate(2026, 3, 25)
                                                     << QTime(1, 30) << QDate(2026, 3, 29) << QTime(2, 30);
        QTest::newRow("London, the end without 01:30") << QByteArray("Europe/London") << QDate(2026, 3, 22)
                                                       << QTime(1, 30) << QDate(2026, 3, 29) << QTime(2, 30);
        QTest::newRow("Cairo, a day without midnight") << QByteArray("Africa/Cairo") << QDate(2026, 4, 20)
                                                       << QTime(0, 30) << QDate(2026, 4, 24) << QTime(1, 30);
        QTest::newRow("Cairo, from midnight") << QByteArray("Africa/Cairo") << QDate(2026, 4, 21)
                                              << QTime(0, 0) << QDate(2026, 4, 24) << QTime(1, 0);
        QTest::newRow("Cairo, the end without midnight")
            << QByteArray("Africa/Cairo") << QDate(2026, 4, 17) << QTime(0, 30) << QDate(2026, 4, 24)
            << QTime(1, 30);
        QTest::newRow("Santiago, a day without midnight")
            << QByteArray("America/Santiago") << QDate(2026, 9, 2) << QTime(0, 0) << QDate(2026, 9, 6)
            << QTime(1, 0);
        QTest::newRow("Santiago, the end without midnight")
            << QByteArray("America/Santiago") << QDate(2026, 8, 30) << QTime(0, 15) << QDate(2026, 9, 6)
            << QTime(1, 15);
    }
    void skippedTimes() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QDate, skipped);
        QFETCH(QTime, there);
        // Switched before any QDateTime of the row is built, so every moment below is read in that
        // zone.
        useZone(zone);
        // If Qt had not seen the switch, the row would quietly test London instead.
        QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
        // Checks the row itself: on the skipped day the time either fails to exist or Qt moves it
        // to another time.
        QVERIFY(!QDateTime(skipped, time, Qt::LocalTime).isValid() ||
                QDateTime(skipped, time, Qt::LocalTime).time() != time);
        const QDateTime start(date, time, Qt::LocalTime);
        QVERIFY(start.isValid());
        // Seven calendar days, not seven times 86400 seconds; the end must fall on the seventh
        // date even when a day in between is one hour short.
        const int days = 7;
        const QDateTime end =
            dm->DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(0, 0, 0, days, start);
        QVERIFY(end.isValid());
        QCOMPARE(end.toLocalTime().date(), date.addDays(days));
        const Dates plan = dm->getdatesbetweentwodates_todate(start, end);
        // Seven entries for seven days: the start day is included and the end day is not.
        QCOMPARE(plan.size(), days);
        for (int i = 0; i < days; ++i) {
            const QDateTime day = plan.at(i).toLocalTime();
            QVERIFY(day.isValid());
            QCOMPARE(day.date(), date.addDays(i));
            QCOMPARE(day.time(), day.date() == skipped ? there : time);
            // startOfDay gives the first moment that exists, so even a day with no midnight yields
            // a key.
            QVERIFY(!dm->convertdatetostring(day.date().startOfDay()).isEmpty());
        }
        // The rows marked as having their end without the time land the end itself on the skipped
        // day, so the end also moves to there.
        if (skipped == date.addDays(days))
            QCOMPARE(end.toLocalTime().time(), there);
    }

    void daysBetween_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<Dates>("expected");
        // As the rows show, the count follows the whole days that have passed: 47 hours gives one
        // entry, 60 hours two, and 72 hours three.
        QTest::newRow("10:00 to 09:00 two days on")
            << local(2026, 1, 1, 10) << local(2026, 1, 3, 9) << Dates{local(2026, 1, 1, 10)};
        QTest::newRow("00:00 to 12:00 two days on")
            << local(2026, 1, 1) << local(2026, 1, 3, 12) << Dates{local(2026, 1, 1), local(2026, 1, 2)};
        QTest::newRow("midnight to midnight")
            << local(2026, 1, 1) << local(2026, 1, 4)
            << Dates{local(2026, 1, 1), local(2026, 1, 2), local(2026, 1, 3)};
        // Equal instants still give the start itself, not an empty list.
        QTest::newRow("same instant")
            << local(2026, 1, 1, 8) << local(2026, 1, 1, 8) << Dates{local(2026, 1, 1, 8)};
        // A reversed range, or an end that is not valid, gives no days at all.
        QTest::newRow("start after end") << local(2026, 1, 2) << local(2026, 1, 1) << Dates{};
        QTest::newRow("no end date") << local(2026, 1, 1) << QDateTime() << Dates{};
        // Across the change a 86400-second step would land at 01:00 and the day count would slip.
        QTest::newRow("clocks forward")
            << local(2026, 3, 27) << local(2026, 3, 31)
            << Dates{local(2026, 3, 27), local(2026, 3, 28), local(2026, 3, 29), local(2026, 3, 30)};
        // The day the clocks go back has 25 hours, yet it counts once, and each entry stays at
        // midnight.
        QTest::newRow("clocks back") << local(2026, 10, 24) << local(2026, 10, 27)
                                     << Dates{local(2026, 10, 24), local(2026, 10, 25), local(2026, 10, 26)};
    }
    void daysBetween() {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(Dates, expected);
        const Dates dates = dm->getdatesbetweentwodates_todate(start, end);
        QCOMPARE(dates, expected);
    }

    // Keys read day-month-year hours:minutes in the calendar that is set; under Islamic civil only
    // the Hijri year and the time are checked, not the day or the month.
    void dateKey() {
        const QDateTime midnight = local(2026, 3, 5);
        QCOMPARE(dm->convertdatetostring(midnight), QStringLiteral("05-03-2026 00:00"));
        QCOMPARE(dm->convertdatetostring(local(2026, 7, 1, 23, 59)), QStringLiteral("01-07-2026 23:59"));
        platform::Locale::setCalendar(QCalendar::System::IslamicCivil);
        const QString islamic = dm->convertdatetostring(midnight);
        QVERIFY(islamic != QStringLiteral("05-03-2026 00:00"));
        QVERIFY2(islamic.endsWith("-1447 00:00"), qPrintable(islamic));
    }

    void addingUnits_data() {
        // The amounts come in this order and are passed to the call in the same order.
        QTest::addColumn<QList<int>>("amounts"); // years, months, weeks, days
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("expected");
        // Thirty calendar days keep midnight across the clock change; a sum of seconds would land
        // at 01:00.
        QTest::newRow("30 days across the clock change")
            << QList<int>{0, 0, 0, 30} << local(2026, 3, 1) << local(2026, 3, 31);
        QTest::newRow("nothing") << QList<int>{0, 0, 0, 0} << local(2026, 3, 1, 7) << local(2026, 3, 1, 7);
        QTest::newRow("two weeks") << QList<int>{0, 0, 2, 0} << local(2026, 10, 20) << local(2026, 11, 3);
        // A month added to the 31st is held to the last day of a shorter month, which here is the
        // 28th.
        QTest::newRow("a month from 31 January")
            << QList<int>{0, 1, 0, 0} << local(2026, 1, 31) << local(2026, 2, 28);
        // A year back from a leap day lands on the 28th.
        QTest::newRow("a year back from 29 February")
            << QList<int>{-1, 0, 0, 0} << local(2024, 2, 29) << local(2023, 2, 28);
        // Negative amounts move the date backwards and keep the time of day, here 12:00.
        QTest::newRow("days back") << QList<int>{0, 0, 0, -3} << local(2026, 3, 30, 12)
                                   << local(2026, 3, 27, 12);
    }
    void addingUnits() {
        QFETCH(QList<int>, amounts);
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, expected);
        QCOMPARE(dm->DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(amounts[0], amounts[1],
                                                                               amounts[2], amounts[3], date),
                 expected);
    }

    // The month is counted in the calendar that is set, so the first of one Islamic month moves to
    // the first of the next; adding a Gregorian month would miss that day, because Islamic months
    // have 29 or 30 days.
    void addingMonthsInTheIslamicCalendar() {
        platform::Locale::setCalendar(QCalendar::System::IslamicCivil);
        const QCalendar islamic(QCalendar::System::IslamicCivil);
        const QDate start = islamic.dateFromParts(1447, 9, 1);
        const QDateTime moved = dm->DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(
            0, 1, 0, 0, QDateTime(start, QTime(0, 0), Qt::LocalTime));
        QCOMPARE(moved.date(), islamic.dateFromParts(1447, 10, 1));
    }
};

// No GUI application is needed, because these tests draw nothing and load no fonts.
QTEST_GUILESS_MAIN(DatesTest)
#include "tst_dates.moc"
