// The day-by-day schedule without a window: the whole slider values a start stores, the plan
// days, reading "Duration", "target" and "Alldates" back however they were stored (or damaged),
// and the grid's tiles, also across the 2026 clock changes in Europe/London where the grid must
// read the very entries the readers write.
#include "plan/DaySchedule.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "readers/DailyReadCounter.h"
#include "tests/support/TempHome.h"

#include <QTimeZone>
#include <QtTest>

#include <limits>
#include <optional>

using platform::Preferences;

// Registers std::optional<qint64> with Qt's meta-type system so that QTest data columns and QFETCH
// can carry it. The storedCount and tiles rows depend on this, because they need a "no count" or
// "no target" value that differs from 0.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Builds a wall-clock time in the process's local zone (Qt::LocalTime), not in a named zone. The
// clock-change rows therefore only cross a change when the test runs in Europe/London. The default
// of 12:00 keeps date-only rows well away from midnight.
QDateTime london(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

} // namespace

class TstDaySchedule : public QObject {
    Q_OBJECT

private slots:
    // Puts platform::Clock back after each test function, so a clock one function leaves set
    // cannot shift the dates the next one computes.
    void cleanup() { platform::Clock::reset(); }

    // Values are rounded to the nearest whole number and then kept inside the unit's range. 6.5
    // gives 7, 6.49 gives 6, and 100 against a maximum of 30 gives 30.
    void wholeValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("inside") << 7.0 << 1 << 60 << qint64(7);
        QTest::newRow("half rounds up") << 6.5 << 1 << 60 << qint64(7);
        QTest::newRow("below half rounds down") << 6.49 << 1 << 60 << qint64(6);
        QTest::newRow("nothing moved yet reads the minimum") << 0.0 << 1 << 60 << qint64(1);
        // Even with a minimum of 0, the result is never below 1. 0.2 would round to 0 but reads as
        // 1.
        QTest::newRow("a range from 0 still gives at least 1") << 0.2 << 0 << 30 << qint64(1);
        QTest::newRow("beyond the unit's range") << 100.0 << 1 << 30 << qint64(30);
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1 << 60 << qint64(1);
        // Infinity gives 1, not the maximum of 114. A non-finite value falls back like NaN instead
        // of being clamped from above.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1 << 114 << qint64(1);
    }
    void wholeValue() {
        QFETCH(double, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(qint64, whole);
        QCOMPARE(dayschedule::wholeValue(value, minimum, maximum), whole);
    }

    // Caption, maximum and stored type are compared as exact strings. Any change of spelling or
    // punctuation in the unit table fails here.
    void units() {
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Juz).caption, QStringLiteral("Juz'a Per Day:"));
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Juz).maximum, 30);
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Juz).type, QStringLiteral("Juzz"));
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Hizb).caption, QStringLiteral("Hizb Per Day:"));
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Hizb).maximum, 60);
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Page).caption, QStringLiteral("Page Per Day:"));
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Page).maximum, 114);
        QCOMPARE(dayschedule::unitInfo(dayschedule::Unit::Page).type, QStringLiteral("Page"));
    }

    // One date per day at the start's time of day; across the spring change a day is 23 hours.
    void planDays_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("days");
        QTest::newRow("a week in winter") << london(2026, 1, 10, 9, 30) << 7;
        // The spring change falls on 29 March. Stepping by 24 hours from 23:30 on 28 March would
        // give 00:30 on 30 March, skipping a date and changing the time, so planDays must step by
        // calendar days.
        QTest::newRow("over the spring change late at night") << london(2026, 3, 27, 23, 30) << 5;
        // The autumn change on 25 October makes that day 25 hours long. A 24-hour step from 00:30
        // would land at 23:30 on the same date.
        QTest::newRow("over the autumn change") << london(2026, 10, 23, 0, 30) << 5;
        QTest::newRow("one day") << london(2026, 5, 1) << 1;
        QTest::newRow("sixty days") << london(2026, 12, 14) << 60;
    }
    // Besides the count and an exact first entry, every entry must show the start's wall-clock
    // time on consecutive dates once converted to local time. The entries' own zone representation
    // is free.
    void planDays() {
        QFETCH(QDateTime, start);
        QFETCH(int, days);
        const QList<QDateTime> plan = dayschedule::planDays(start, days);
        QCOMPARE(plan.size(), days);
        QCOMPARE(plan.first(), start);
        for (int i = 0; i < plan.size(); ++i) {
            QCOMPARE(plan.at(i).toLocalTime().date(), start.date().addDays(i));
            QCOMPARE(plan.at(i).toLocalTime().time(), start.time());
        }
    }

    // Only a whole count above zero is accepted, given as text, integer or whole real. Empty text,
    // words, trailing junk such as "5abc", zero, negatives, fractions, dates and lists all give no
    // value rather than 0.
    void storedCount_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<std::optional<qint64>>("count");
        QTest::newRow("text") << QVariant(QStringLiteral("7")) << std::optional<qint64>(7);
        QTest::newRow("integer") << QVariant(qint64(7)) << std::optional<qint64>(7);
        QTest::newRow("int") << QVariant(5) << std::optional<qint64>(5);
        QTest::newRow("whole real") << QVariant(5.0) << std::optional<qint64>(5);
        QTest::newRow("absent") << QVariant() << std::optional<qint64>();
        QTest::newRow("empty text") << QVariant(QString()) << std::optional<qint64>();
        QTest::newRow("words") << QVariant(QStringLiteral("five")) << std::optional<qint64>();
        QTest::newRow("leading number with junk")
            << QVariant(QStringLiteral("5abc")) << std::optional<qint64>();
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << std::optional<qint64>();
        QTest::newRow("negative") << QVariant(qint64(-3)) << std::optional<qint64>();
        QTest::newRow("fraction") << QVariant(2.5) << std::optional<qint64>();
        QTest::newRow("a date") << QVariant(london(2026, 1, 1)) << std::optional<qint64>();
        QTest::newRow("a list") << QVariant(QVariantList{5}) << std::optional<qint64>();
    }
    void storedCount() {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<qint64>, count);
        QCOMPARE(dayschedule::storedCount(stored), count);
    }

    // Text and integers read back alike after a trip through the preference file.
    void storedCountThroughTheFile() {
        // The values are written through one Preferences object and read through a second one on
        // the same file. The text "2" and the integer 7 must both come back as counts after that
        // round trip.
        testsupport::TempHome home;
        const QString file = home.documents() + QStringLiteral("/Preferences.plist");
        {
            // The inner scope destroys this object before the second Preferences opens the file.
            Preferences prefs(file);
            prefs.setString(QStringLiteral("target"), QStringLiteral("2"));
            prefs.setInteger(QStringLiteral("Duration"), 7);
        }
        Preferences prefs(file);
        QCOMPARE(dayschedule::storedCount(prefs.object(QStringLiteral("target"))), std::optional<qint64>(2));
        QCOMPARE(dayschedule::storedCount(prefs.object(QStringLiteral("Duration"))),
                 std::optional<qint64>(7));
    }

    // Each row gives the number of dates that survive and a phrase the log must contain. An absent
    // key yields no dates and no log line. A non-list yields none and a complaint. A mixed list
    // keeps its two dates and reports the other three entries.
    void damagedPlanDays_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("valid");
        QTest::addColumn<QString>("logged");
        QTest::newRow("absent") << QVariant() << 0 << "";
        QTest::newRow("text") << QVariant(QStringLiteral("14-12-2026")) << 0 << "is not a list of dates";
        QTest::newRow("a dictionary") << QVariant(QVariantMap{{"a", 1}}) << 0 << "is not a list of dates";
        QTest::newRow("mixed") << QVariant(QVariantList{london(2026, 12, 13), QStringLiteral("x"), 4,
                                                        london(2026, 12, 14), QVariantList{}})
                               << 2 << "holds 3 entries that are not dates";
        QTest::newRow("all dates") << QVariant(QVariantList{london(2026, 12, 13), london(2026, 12, 14)}) << 2
                                   << "";
    }
    void damagedPlanDays() {
        QFETCH(QVariant, stored);
        QFETCH(int, valid);
        QFETCH(QString, logged);
        testsupport::TempHome home;
        Preferences prefs(home.documents() + QStringLiteral("/Preferences.plist"));
        prefs.setObject(QStringLiteral("Alldates"), stored);
        // The first takeCapturedLog result is discarded. The later call then holds only what
        // storedPlanDays logged.
        platform::startLogCapture();
        platform::takeCapturedLog();
        const QList<QDateTime> days = dayschedule::storedPlanDays(prefs);
        const QStringList lines = platform::takeCapturedLog();
        QCOMPARE(days.size(), valid);
        // An empty expectation means nothing at all may be logged. Otherwise the joined lines only
        // need to contain the phrase somewhere.
        if (logged.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
        else
            QVERIFY2(lines.join('\n').contains(logged), qPrintable(lines.join('\n')));
    }

    // Rows show the marks: a past day met gets tick-box, a past day short gets clock, today short
    // gets box with count/target progress (3/5 = 0.6, 12/30 = 0.4), today met or beyond gets
    // tick-box capped at 1.0, and a future day gets clock. Without a target, no day is ever met.
    void tiles_data() {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<std::optional<qint64>>("target");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<double>("progress");
        const auto t5 = std::optional<qint64>(5);
        QTest::newRow("yesterday met") << -1 << qint64(5) << t5 << "tick-box.png" << 1.0;
        QTest::newRow("yesterday short") << -1 << qint64(4) << t5 << "clock.png" << 0.0;
        QTest::newRow("today short") << 0 << qint64(3) << t5 << "box.png" << 0.6;
        QTest::newRow("today met") << 0 << qint64(5) << t5 << "tick-box.png" << 1.0;
        QTest::newRow("today beyond") << 0 << qint64(9) << t5 << "tick-box.png" << 1.0;
        QTest::newRow("today with a large target")
            << 0 << qint64(12) << std::optional<qint64>(30) << "box.png" << 0.4;
        QTest::newRow("tomorrow untouched") << 1 << qint64(0) << t5 << "clock.png" << 0.0;
        QTest::newRow("no target: today is not met")
            << 0 << qint64(0) << std::optional<qint64>() << "box.png" << 0.0;
        QTest::newRow("no target: a past day is not met")
            << -1 << qint64(3) << std::optional<qint64>() << "clock.png" << 0.0;
    }
    void tiles() {
        QFETCH(int, dayOffset);
        QFETCH(qint64, count);
        QFETCH(std::optional<qint64>, target);
        QFETCH(QString, mark);
        QFETCH(double, progress);
        // Now is 00:10 and each day sits at 23:50. Yesterday is only 20 minutes back while
        // tomorrow is almost 48 hours ahead, so past, today and future must be decided by date,
        // not by elapsed time.
        const QDateTime now = london(2026, 12, 14, 0, 10);
        // The first argument is a zero-based index, and the caption is "Day" plus index + 1.
        // Yesterday's row passes index 0 and expects "Day 1".
        const dayschedule::Tile tile =
            dayschedule::tileFor(dayOffset + 1, london(2026, 12, 14 + dayOffset, 23, 50), now, count, target);
        QCOMPARE(tile.caption, QStringLiteral("Day %1").arg(dayOffset + 2));
        QCOMPARE(tile.mark, mark);
        QCOMPARE(tile.progress, progress);
    }

    // A plan over each 2026 clock change, stored and read back as dates of the file: the key the
    // grid reads for each day is the one the reader's counter writes on that day, and the tile
    // of each day is "today" on that day only.
    void clockChanges_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::newRow("spring, started late at night") << london(2026, 3, 27, 23, 30);
        QTest::newRow("spring, started just after midnight") << london(2026, 3, 28, 0, 15);
        QTest::newRow("autumn, started late at night") << london(2026, 10, 23, 23, 45);
        QTest::newRow("autumn, started just after midnight") << london(2026, 10, 24, 0, 5);
    }
    // The five plan dates are stored under "Alldates" and the file is reopened. Each day read back
    // is then checked against a reading made at 00:20 and another at 23:40 of its own local date.
    void clockChanges() {
        QFETCH(QDateTime, start);
        testsupport::TempHome home;
        const QString file = home.documents() + QStringLiteral("/Preferences.plist");
        {
            Preferences prefs(file);
            QVariantList dates;
            for (const QDateTime &day : dayschedule::planDays(start, 5))
                dates << day;
            prefs.setArray(QStringLiteral("Alldates"), dates);
            prefs.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        }
        Preferences prefs(file);
        const QList<QDateTime> days = dayschedule::storedPlanDays(prefs);
        QCOMPARE(days.size(), 5);
        // The counter writes its daily counts into the same prefs the tiles read from below.
        DailyReadCounter counter(&prefs);
        for (int i = 0; i < days.size(); ++i) {
            // The reader finishes unit i at 00:20 and at 23:40 local time of plan day i.
            const QDate date = start.date().addDays(i);
            for (const QTime &time : {QTime(0, 20), QTime(23, 40)}) {
                const QDateTime moment(date, time, Qt::LocalTime);
                // The first argument differs on every call: i*2 for the 00:20 reading and i*2+1
                // for the 23:40 one. Every call must report success.
                QVERIFY(counter.setuserdefaults(i * 2 + (time.hour() ? 1 : 0), moment));
                // The key comes from the stored date alone and always ends in 00:00. For a spring
                // start at 23:30 on 27 March, the keys run from "27-03-2026 00:00" to "31-03-2026
                // 00:00". The grid thus finds the counter's entry even across a change.
                const QString key = DailyReadCounter::keyForDay(days.at(i));
                QCOMPARE(key, date.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" 00:00"));
                // With a target of 2, the count under that key is 1 after the 00:20 reading,
                // giving box and 0.5. It is 2 after the 23:40 reading, giving tick-box and 1.0.
                const dayschedule::Tile tile =
                    dayschedule::tileFor(i, days.at(i), moment, prefs.integer(key), std::optional<qint64>(2));
                QCOMPARE(tile.mark, time.hour() ? QStringLiteral("tick-box.png") : QStringLiteral("box.png"));
                QCOMPARE(tile.progress, time.hour() ? 1.0 : 0.5);
                // At the same moment every other plan day, past or future, shows clock with no
                // reading. Only day i is treated as today.
                for (int j = 0; j < days.size(); ++j)
                    if (j != i)
                        QCOMPARE(dayschedule::tileFor(j, days.at(j), moment, 0, 2).mark,
                                 QStringLiteral("clock.png"));
            }
        }
    }
};

// Creates the application object and runs each private slot, feeding every row of a matching _data
// function in turn.
QTEST_MAIN(TstDaySchedule)
#include "tst_dayschedule.moc"
