// The date picker: shows its moment in the Gregorian or the Islamic civil calendar, picks days
// in either without losing the time of day, never goes below its minimum, and speaks only of
// the user's picks.
#include "platform/DatePicker.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using platform::DatePicker;

class DatePickerTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCalendar_data() {
        QTest::addColumn<int>("system");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("daysInMonth");
        const int gregorian = int(QCalendar::System::Gregorian);
        const int islamic = int(QCalendar::System::IslamicCivil);
        QTest::newRow("gregorian") << gregorian << QDate(2026, 3, 25) << 25 << 3 << 2026 << 31;
        QTest::newRow("gregorian, leap February") << gregorian << QDate(2028, 2, 10) << 10 << 2 << 2028 << 29;
        // 1 Ramadan 1447 was 18 February 2026 in the civil reckoning; Ramadan has 30 days.
        QTest::newRow("islamic civil") << islamic << QDate(2026, 2, 18) << 1 << 9 << 1447 << 30;
        QTest::newRow("islamic civil, Shawwal") << islamic << QDate(2026, 3, 25) << 6 << 10 << 1447 << 29;
    }
    void showsTheCalendar() {
        QFETCH(int, system);
        QFETCH(QDate, date);
        DatePicker picker;
        const QCalendar calendar(static_cast<QCalendar::System>(system));
        picker.setCalendar(calendar);
        picker.setDate(QDateTime(date, QTime(9, 15)));
        QTEST(picker.dayBox()->value(), "day");
        QTEST(picker.monthBox()->currentIndex() + 1, "month");
        QTEST(picker.yearBox()->value(), "year");
        QTEST(picker.dayBox()->maximum(), "daysInMonth");
        QCOMPARE(picker.monthBox()->count(), 12);
        QCOMPARE(picker.monthBox()->currentText(),
                 calendar.standaloneMonthName(QLocale(), picker.monthBox()->currentIndex() + 1,
                                              picker.yearBox()->value()));
        QCOMPARE(picker.text(), date.toString(QStringLiteral("d MMMM yyyy"), calendar));
    }

    // A pick in the Islamic calendar lands on the right day and keeps the time of day.
    void picksInTheCalendar() {
        DatePicker picker;
        picker.setCalendar(QCalendar(QCalendar::System::IslamicCivil));
        picker.setDate(QDateTime(QDate(2026, 3, 25), QTime(9, 15)));
        QSignalSpy changed(&picker, &DatePicker::valueChanged);
        picker.monthBox()->setCurrentIndex(10); // Dhu al-Qadah 1447
        QCOMPARE(changed.size(), 1);
        const QDateTime expected(QCalendar(QCalendar::System::IslamicCivil).dateFromParts(1447, 11, 6),
                                 QTime(9, 15));
        QCOMPARE(picker.date(), expected);
        QCOMPARE(changed.first().first().toDateTime(), expected);
    }

    // Day 31 in a shorter month becomes its last day.
    void dayIsKeptInTheMonth() {
        DatePicker picker;
        picker.setDate(QDateTime(QDate(2026, 1, 31), QTime(8, 0)));
        picker.monthBox()->setCurrentIndex(1);
        QCOMPARE(picker.date(), QDateTime(QDate(2026, 2, 28), QTime(8, 0)));
        QCOMPARE(picker.dayBox()->maximum(), 28);
    }

    void minimum() {
        DatePicker picker;
        const QDateTime minimum(QDate(2026, 3, 25), QTime(12, 0));
        picker.setDate(minimum.addDays(3));
        picker.setMinimumDate(minimum);
        QSignalSpy changed(&picker, &DatePicker::valueChanged);

        picker.setDate(minimum.addDays(-2));
        QCOMPARE(picker.date(), minimum);
        QCOMPARE(changed.size(), 0);

        picker.dayBox()->setValue(20);
        QCOMPARE(picker.date(), minimum);
        QCOMPARE(picker.dayBox()->value(), 25);
        QCOMPARE(changed.size(), 1);

        picker.yearBox()->setValue(2027);
        QCOMPARE(picker.date(), minimum.addYears(1));
    }

    // A time of day that a clock change skips on the picked day is taken just after the change.
    void pickOntoAClockChange() {
        qputenv("TZ", "Europe/London");
        DatePicker picker;
        picker.setDate(QDateTime(QDate(2026, 3, 28), QTime(1, 30)));
        picker.dayBox()->setValue(29);
        QVERIFY(picker.date().isValid());
        QCOMPARE(picker.date().date(), QDate(2026, 3, 29));
        QCOMPARE(picker.date().time(), QTime(2, 30));
    }
};

QTEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"
