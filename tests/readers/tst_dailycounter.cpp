// The per-day reading counter over a real preference file; run in a zone west of UTC, so that a
// day's midnight is the local one.
#include "readers/DailyReadCounter.h"

#include "platform/Preferences.h"
#include "tests/support/TempHome.h"

#include <QTimeZone>
#include <QtTest>

#include <ctime>
#include <limits>

using platform::Preferences;

namespace {

QDateTime local(int y, int m, int d, int h = 12) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

// A schedule of days at midday, as the schedule screen stores them.
QVariantList days(const QDate &from, int count) {
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QDateTime(from.addDays(i), QTime(9, 30));
    return list;
}

// Moves the process to another zone; local times are read in it from the next call on.
void useZone(const QByteArray &zone) {
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TstDailyCounter : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<Preferences> prefs;
    const QString todayKey = QStringLiteral("14-12-2026 00:00");
    const QDateTime now = local(2026, 12, 14, 10);

private slots:
    void init() {
        home = std::make_unique<testsupport::TempHome>();
        prefs = std::make_unique<Preferences>(home->documents() + QStringLiteral("/Preferences.plist"));
        prefs->setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        prefs->setArray(QStringLiteral("Alldates"), days(QDate(2026, 12, 10), 10));
    }

    void runsOnlyWhileAScheduleIsSet_data() {
        QTest::addColumn<QVariant>("flag");
        QTest::newRow("absent") << QVariant();
        QTest::newRow("0") << QVariant(QStringLiteral("0"));
        QTest::newRow("11") << QVariant(QStringLiteral("11"));
    }
    void runsOnlyWhileAScheduleIsSet() {
        QFETCH(QVariant, flag);
        prefs->setObject(QStringLiteral("schedularset"), flag);
        DailyReadCounter counter(prefs.get());
        QVERIFY(!counter.setuserdefaults(2, now));
        QVERIFY(!counter.updateuserdefaults(2, now));
        QVERIFY(!prefs->contains(todayKey));
    }

    void countsEachUnitOnceForTheScreen() {
        prefs->setInteger(todayKey, 3);
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 4);
        QCOMPARE(counter.pagesread, 4);
        // Back and forth at the end of the same surah.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!counter.setuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 4);
        QVERIFY(counter.setuserdefaults(3, now));
        QCOMPARE(prefs->integer(todayKey), 5);
        // Another screen counts for itself.
        DailyReadCounter other(prefs.get());
        QVERIFY(other.setuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 6);
    }

    void oneStepWhateverTheScheduleRepeats() {
        QVariantList twice = days(QDate(2026, 12, 14), 1) + days(QDate(2026, 12, 14), 1);
        twice << QDateTime(QDate(2026, 12, 14), QTime(23, 0));
        prefs->setArray(QStringLiteral("Alldates"), twice);
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(7, now));
        QCOMPARE(prefs->integer(todayKey), 1);
        QVERIFY(counter.updateuserdefaults(7, now));
        QCOMPARE(prefs->integer(todayKey), 0);
    }

    void uncountTakesBackOnlyItsOwnCount() {
        prefs->setInteger(todayKey, 2);
        DailyReadCounter counter(prefs.get());
        // Nothing counted yet by this screen.
        QVERIFY(!counter.updateuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 2);
        QVERIFY(counter.setuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 3);
        QVERIFY(!counter.updateuserdefaults(1, now)); // surah 1 was not counted here
        QVERIFY(counter.updateuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 2);
        QVERIFY(!counter.updateuserdefaults(2, now)); // once only
        QCOMPARE(prefs->integer(todayKey), 2);
        // Finished again after going back: counted again.
        QVERIFY(counter.setuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 3);
    }

    void aSetUpCountIsNotTakenBack() {
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(114, now));
        counter.endSetUp();
        QVERIFY(!counter.updateuserdefaults(114, now));
        QCOMPARE(prefs->integer(todayKey), 1);
    }

    void neverBelowZero() {
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(2, now));
        prefs->setInteger(todayKey, 0); // reset by someone else meanwhile
        QVERIFY(!counter.updateuserdefaults(2, now));
        QCOMPARE(prefs->integer(todayKey), 0);
    }

    void outsideTheScheduleNothingIsStored() {
        prefs->setArray(QStringLiteral("Alldates"), days(QDate(2026, 12, 20), 5));
        DailyReadCounter counter(prefs.get());
        QVERIFY(!counter.setuserdefaults(2, now));
        prefs->remove(QStringLiteral("Alldates"));
        QVERIFY(!counter.setuserdefaults(2, now));
        QVERIFY(!prefs->contains(todayKey));
    }

    // A count at the largest number stays there instead of wrapping below zero, read back from
    // the file as the next screen reads it.
    void aCountAtTheLargestStays() {
        const qint64 largest = std::numeric_limits<qint64>::max();
        prefs->setInteger(todayKey, largest);
        DailyReadCounter counter(prefs.get());
        counter.setuserdefaults(2, now);
        QCOMPARE(prefs->integer(todayKey), largest);
        QCOMPARE(Preferences(prefs->filePath()).integer(todayKey), largest);
    }

    // Where the clocks skip midnight (Cairo on 24 April 2026, Santiago on 6 September 2026) the
    // day starts at 01:00: its key names that moment, and the day is counted as any other.
    void aDayWithoutMidnight_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::newRow("Cairo") << QByteArray("Africa/Cairo") << QDate(2026, 4, 24);
        QTest::newRow("Santiago") << QByteArray("America/Santiago") << QDate(2026, 9, 6);
        QTest::newRow("London, an hour skipped") << QByteArray("Europe/London") << QDate(2026, 3, 29);
    }
    void aDayWithoutMidnight() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        const QByteArray before = qgetenv("TZ");
        useZone(zone);
        QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
        const bool skipsMidnight = !QDateTime(day, QTime(0, 0), Qt::LocalTime).isValid();
        const QDateTime lateMorning(day, QTime(11, 0), Qt::LocalTime);
        const QDateTime start = DailyReadCounter::Removetimefromdate(lateMorning);
        QVERIFY(start.isValid());
        QCOMPARE(start.toLocalTime().date(), day);
        QCOMPARE(start.toLocalTime().time(), skipsMidnight ? QTime(1, 0) : QTime(0, 0));
        const QString key = DailyReadCounter::keyForDay(lateMorning);
        QCOMPARE(key, day.toString(QStringLiteral("dd-MM-yyyy ")) + (skipsMidnight ? "01:00" : "00:00"));
        prefs->setArray(QStringLiteral("Alldates"), {QDateTime(day.addDays(-1), QTime(0, 30), Qt::LocalTime),
                                                     QDateTime(day, QTime(2, 30), Qt::LocalTime)});
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(2, lateMorning));
        QVERIFY(counter.setuserdefaults(3, DailyReadCounter::Removetimefromdate(lateMorning)));
        QCOMPARE(Preferences(prefs->filePath()).integer(key), 2);
        useZone(before);
    }

    void theDayIsTheLocalOne() {
        // 02:00 UTC on the 15th is still the evening of the 14th here.
        const QDateTime lateEvening = QDateTime(QDate(2026, 12, 15), QTime(2, 0), QTimeZone::utc());
        QCOMPARE(DailyReadCounter::Removetimefromdate(lateEvening), local(2026, 12, 14, 0));
        QCOMPARE(DailyReadCounter::keyForDay(lateEvening), todayKey);
        DailyReadCounter counter(prefs.get());
        QVERIFY(counter.setuserdefaults(2, lateEvening));
        QCOMPARE(prefs->integer(todayKey), 1);
    }
};

QTEST_GUILESS_MAIN(TstDailyCounter)
#include "tst_dailycounter.moc"
