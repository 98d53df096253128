// The date picker as a user turns its wheels on a shown window: it shows its moment in the
// Gregorian or the Islamic civil calendar, picks days in either without losing the time of
// day, turns back to its minimum when turned below it, and speaks only of the user's picks,
// once the wheel turned rests.
#include "platform/DatePicker.h"
#include "platform/WheelPicker.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Wheels.h"

#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

using platform::DatePicker;
using platform::WheelPicker;

class DatePickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    DatePicker *m_picker = nullptr;

    QString banded(WheelPicker *wheel) const { return wheel->titleForRow(wheel->selectedRow()); }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(390, 200);
        m_picker = new DatePicker(m_window.get());
        m_picker->setGeometry(10, 20, 370, m_picker->sizeHint().height());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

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
        QFETCH(int, month);
        const QCalendar calendar(static_cast<QCalendar::System>(system));
        m_picker->setCalendar(calendar);
        m_picker->setDate(QDateTime(date, QTime(9, 15)));
        QTEST(m_picker->dayWheel()->selectedRow() + 1, "day");
        QTEST(m_picker->monthWheel()->selectedRow() + 1, "month");
        QTEST(m_picker->yearOfRow(m_picker->yearWheel()->selectedRow()), "year");
        QTEST(m_picker->dayWheel()->numberOfRows(), "daysInMonth");
        QCOMPARE(m_picker->monthWheel()->numberOfRows(), 12);
        QTEST(banded(m_picker->dayWheel()).toInt(), "day");
        QTEST(banded(m_picker->yearWheel()).toInt(), "year");
        const int year = m_picker->yearOfRow(m_picker->yearWheel()->selectedRow());
        QCOMPARE(banded(m_picker->monthWheel()), calendar.standaloneMonthName(QLocale(), month, year));
        QCOMPARE(m_picker->text(), date.toString(QStringLiteral("d MMMM yyyy"), calendar));
        // The chosen rows stand in the band across the middle of each wheel.
        for (WheelPicker *wheel : {m_picker->dayWheel(), m_picker->monthWheel(), m_picker->yearWheel()})
            QCOMPARE(wheel->rowRect(wheel->selectedRow()), wheel->bandRect());
    }

    // Each wheel turned by a drag (and a tap on the row once in sight) picks its part of the
    // date; the time of day stays.
    void picksByTurningEachWheel() {
        m_picker->setDate(QDateTime(QDate(2026, 3, 25), QTime(9, 15)));
        QSignalSpy changed(m_picker, &DatePicker::valueChanged);
        QVERIFY(testsupport::spinWheelTo(m_picker->dayWheel(), 9));
        QCOMPARE(m_picker->date(), QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
        QVERIFY(testsupport::spinWheelTo(m_picker->monthWheel(), 5));
        QCOMPARE(m_picker->date(), QDateTime(QDate(2026, 6, 10), QTime(9, 15)));
        const int row2027 = m_picker->yearWheel()->selectedRow() + 1;
        QVERIFY(testsupport::spinWheelTo(m_picker->yearWheel(), row2027));
        QCOMPARE(m_picker->date(), QDateTime(QDate(2027, 6, 10), QTime(9, 15)));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().first().toDateTime(), m_picker->date());
        QCOMPARE(m_picker->text(), QStringLiteral("10 June 2027"));
    }

    // A drag tells nothing while the finger is down; the date is picked where the wheel rests,
    // in the band, never between two rows.
    void pickedWhereTheWheelRests() {
        m_picker->setDate(QDateTime(QDate(2026, 3, 25), QTime(9, 15)));
        QSignalSpy changed(m_picker, &DatePicker::valueChanged);
        WheelPicker *day = m_picker->dayWheel();
        QWindow *window = m_window->windowHandle();
        const QPoint from = testsupport::wheelPointOnWindow(day, QPoint(day->viewport()->width() / 2, 100));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(window, from - QPoint(0, step * 10));
            QTest::qWait(30);
        }
        QVERIFY(day->rowRect(24) != day->bandRect());
        QCOMPARE(changed.size(), 0);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(0, 60));
        QVERIFY(testsupport::waitForScrollRest(day));
        QCOMPARE(day->rowRect(day->selectedRow()), day->bandRect());
        QCOMPARE(changed.size(), 1);
        QVERIFY(day->selectedRow() > 24);
        QCOMPARE(m_picker->date().date().day(), day->selectedRow() + 1);
    }

    // A pick in the Islamic calendar lands on the right day and keeps the time of day.
    void picksInTheIslamicCalendar() {
        const QCalendar islamic(QCalendar::System::IslamicCivil);
        m_picker->setCalendar(islamic);
        m_picker->setDate(QDateTime(QDate(2026, 3, 25), QTime(9, 15)));
        QCOMPARE(banded(m_picker->monthWheel()), islamic.standaloneMonthName(QLocale(), 10, 1447));
        QSignalSpy changed(m_picker, &DatePicker::valueChanged);
        QVERIFY(testsupport::spinWheelTo(m_picker->monthWheel(), 10)); // Dhu al-Qadah 1447
        const QDateTime expected(islamic.dateFromParts(1447, 11, 6), QTime(9, 15));
        QCOMPARE(m_picker->date(), expected);
        QCOMPARE(changed.last().first().toDateTime(), expected);
        QCOMPARE(banded(m_picker->monthWheel()), islamic.standaloneMonthName(QLocale(), 11, 1447));
    }

    // Day 31 turned into a shorter month becomes its last day.
    void dayIsKeptInTheMonth() {
        m_picker->setDate(QDateTime(QDate(2026, 1, 31), QTime(8, 0)));
        QVERIFY(testsupport::spinWheelTo(m_picker->monthWheel(), 1));
        QCOMPARE(m_picker->date(), QDateTime(QDate(2026, 2, 28), QTime(8, 0)));
        QCOMPARE(m_picker->dayWheel()->numberOfRows(), 28);
        QVERIFY(testsupport::waitForScrollRest(m_picker->dayWheel()));
        QCOMPARE(m_picker->dayWheel()->selectedRow(), 27);
    }

    // Below the minimum the wheels turn back to it; the year wheel starts at the minimum's year.
    void minimum() {
        const QDateTime minimum(QDate(2026, 3, 25), QTime(12, 0));
        m_picker->setDate(minimum.addDays(3));
        m_picker->setMinimumDate(minimum);
        QSignalSpy changed(m_picker, &DatePicker::valueChanged);

        m_picker->setDate(minimum.addDays(-2));
        QCOMPARE(m_picker->date(), minimum);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_picker->yearOfRow(0), 2026);

        WheelPicker *day = m_picker->dayWheel();
        // Up to day 20 it turns; it bounces back to the 25th.
        QVERIFY(!testsupport::spinWheelTo(day, 19, 3));
        QVERIFY(testsupport::waitForScrollRest(day));
        QCOMPARE(m_picker->date(), minimum);
        QCOMPARE(day->selectedRow(), 24);
        QCOMPARE(day->rowRect(24), day->bandRect());
        QVERIFY(changed.size() >= 1);

        // The month before the minimum's bounces back too.
        QVERIFY(!testsupport::spinWheelTo(m_picker->monthWheel(), 1, 3));
        QCOMPARE(m_picker->date(), minimum);
        QCOMPARE(m_picker->monthWheel()->selectedRow(), 2);

        QVERIFY(testsupport::spinWheelTo(m_picker->yearWheel(), 1));
        QCOMPARE(m_picker->date(), minimum.addYears(1));
    }

    // A time of day that a clock change skips on the picked day is taken just after the change.
    void pickOntoAClockChange() {
        qputenv("TZ", "Europe/London");
        m_picker->setDate(QDateTime(QDate(2026, 3, 28), QTime(1, 30)));
        QVERIFY(testsupport::spinWheelTo(m_picker->dayWheel(), 28));
        QVERIFY(m_picker->date().isValid());
        QCOMPARE(m_picker->date().date(), QDate(2026, 3, 29));
        QCOMPARE(m_picker->date().time(), QTime(2, 30));
    }
};

QTEST_MAIN(DatePickerTest)
#include "tst_datepicker.moc"
