#pragma once

#include <QDateTime>
#include <QWidget>

namespace platform {

class WheelPicker;

// A time picker as a phone shows one: wheels of hour (1 to 12), minute and AM/PM. Its value is
// a moment, whose day it keeps; the wheels choose its time of day.
class TimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TimePicker(QWidget *parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    // By program: no valueChanged.
    void setDateTime(const QDateTime &dateTime);
    QTime time() const { return m_dateTime.time(); }
    void setTime(const QTime &time);

    WheelPicker *hourWheel() const { return m_hour; }
    WheelPicker *minuteWheel() const { return m_minute; }
    WheelPicker *periodWheel() const { return m_period; }

signals:
    // The user turned a wheel.
    void valueChanged(const QDateTime &dateTime);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showTime();
    void userPicked();

    WheelPicker *m_hour;
    WheelPicker *m_minute;
    WheelPicker *m_period;
    QDateTime m_dateTime;
};

} // namespace platform
