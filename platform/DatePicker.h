#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QWidget>

namespace platform {

class WheelPicker;

// A date picker as a phone shows one: wheels of day, month and year in a calendar (Gregorian or
// Islamic civil), never before its minimum. Its value is a moment; picking another day keeps
// the time of day.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    QDateTime date() const { return m_date; }
    // By program, like the phone's picker: no valueChanged. A date before the minimum shows the minimum.
    void setDate(const QDateTime &date, bool animated = false);

    QDateTime minimumDate() const { return m_minimum; }
    void setMinimumDate(const QDateTime &minimum);

    QCalendar calendar() const { return m_calendar; }
    // Changes only how the date is shown and picked, never the moment held.
    void setCalendar(const QCalendar &calendar);

    // The date as shown, day, month name and year in the picker's calendar.
    QString text() const;

    WheelPicker *dayWheel() const { return m_day; }
    WheelPicker *monthWheel() const { return m_month; }
    WheelPicker *yearWheel() const { return m_year; }
    // The year a row of the year wheel stands for.
    int yearOfRow(int row) const { return m_firstYear + row; }

signals:
    // The user picked a date.
    void valueChanged(const QDateTime &date);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showDate(bool animated = false);
    void userPicked();
    QDateTime bounded(const QDateTime &date) const;

    WheelPicker *m_day;
    WheelPicker *m_month;
    WheelPicker *m_year;
    QCalendar m_calendar;
    QDateTime m_date;
    QDateTime m_minimum;
    // What the wheels show: the year of the first row, and the month and year the day and
    // month wheels were filled for.
    QString m_yearsCalendar;
    int m_firstYear = 1;
    int m_lastYear = 1;
    int m_shownYear = 0;
    int m_shownMonth = 0;
};

} // namespace platform
