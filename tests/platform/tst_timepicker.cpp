// The time picker as a user turns its wheels: hour, minute and AM/PM give the time of day on
// the picker's day, the wheels show the time set, and only the user's turns are told.
#include "platform/TimePicker.h"
#include "platform/WheelPicker.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Wheels.h"

#include <QSignalSpy>
#include <QtTest>

using platform::TimePicker;
using platform::WheelPicker;

class TimePickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    TimePicker *m_picker = nullptr;

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(390, 300);
        m_picker = new TimePicker(m_window.get());
        m_picker->setGeometry(20, 20, 350, m_picker->sizeHint().height());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void showsTheTime_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("pm");
        QTest::newRow("midnight") << QTime(0, 0) << "12"
                                  << "00" << false;
        QTest::newRow("morning") << QTime(6, 30) << "6"
                                 << "30" << false;
        QTest::newRow("noon") << QTime(12, 5) << "12"
                              << "05" << true;
        QTest::newRow("evening") << QTime(19, 5) << "7"
                                 << "05" << true;
    }
    void showsTheTime() {
        QFETCH(QTime, time);
        QFETCH(bool, pm);
        QSignalSpy changed(m_picker, &TimePicker::valueChanged);
        m_picker->setDateTime(QDateTime(QDate(2026, 3, 25), time));
        const auto banded = [](WheelPicker *wheel) { return wheel->titleForRow(wheel->selectedRow()); };
        QTEST(banded(m_picker->hourWheel()), "hour");
        QTEST(banded(m_picker->minuteWheel()), "minute");
        QCOMPARE(banded(m_picker->periodWheel()), pm ? QLocale().pmText() : QLocale().amText());
        QCOMPARE(changed.size(), 0);
    }

    // 09:40 AM turned to 07:05 PM wheel by wheel, on the same day.
    void picksByTurningTheWheels() {
        m_picker->setDateTime(QDateTime(QDate(2026, 3, 25), QTime(9, 40)));
        QSignalSpy changed(m_picker, &TimePicker::valueChanged);
        QVERIFY(testsupport::spinWheelTo(m_picker->hourWheel(), 7));
        QCOMPARE(m_picker->time(), QTime(7, 40));
        QVERIFY(testsupport::spinWheelTo(m_picker->minuteWheel(), 5));
        QVERIFY(testsupport::spinWheelTo(m_picker->periodWheel(), 1));
        QCOMPARE(m_picker->dateTime(), QDateTime(QDate(2026, 3, 25), QTime(19, 5)));
        QCOMPARE(changed.last().first().toDateTime(), m_picker->dateTime());
    }
};

QTEST_MAIN(TimePickerTest)
#include "tst_timepicker.moc"
