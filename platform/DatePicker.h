#pragma once

#include <QCalendar>
#include <QDateTime>
#include <QWidget>

class QComboBox;
class QSpinBox;

namespace platform {

// A date picker: day, month and year in a calendar (Gregorian or Islamic civil), never before
// its minimum. Its value is a moment; picking another day keeps the time of day.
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

    QSpinBox *dayBox() const { return m_day; }
    QComboBox *monthBox() const { return m_month; }
    QSpinBox *yearBox() const { return m_year; }

signals:
    // The user picked a date.
    void valueChanged(const QDateTime &date);

private:
    void showDate();
    void userPicked();
    QDateTime bounded(const QDateTime &date) const;

    QSpinBox *m_day;
    QComboBox *m_month;
    QSpinBox *m_year;
    QCalendar m_calendar;
    QDateTime m_date;
    QDateTime m_minimum;
};

} // namespace platform
