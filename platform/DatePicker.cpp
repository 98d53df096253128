#include "platform/DatePicker.h"

#include "platform/Look.h"
#include "platform/WheelPicker.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace platform {

namespace {

constexpr int kVisibleRows = 3;
constexpr int kYearsAround = 100; // years on the wheel on either side of the date, or after the minimum

// The moment the local clock shows that date and time; a time skipped by a clock change is
// taken an hour later, just after the change.
QDateTime atLocalTime(QDate date, QTime time) {
    QDateTime moment(date, time, Qt::LocalTime);
    if (!moment.isValid())
        moment = QDateTime(date, time.addSecs(3600), Qt::LocalTime);
    return moment;
}

} // namespace

DatePicker::DatePicker(QWidget *parent)
    : QWidget(parent), m_day(new WheelPicker(this)), m_month(new WheelPicker(this)),
      m_year(new WheelPicker(this)), m_calendar(QCalendar::System::Gregorian),
      m_date(QDateTime::currentDateTime()) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_day, 2);
    row->addWidget(m_month, 5);
    row->addWidget(m_year, 3);
    for (WheelPicker *wheel : {m_day, m_month, m_year}) {
        wheel->setVisibleRows(kVisibleRows);
        wheel->setDrawsBand(false);
        connect(wheel, &WheelPicker::didSelectRow, this, [this] { userPicked(); });
    }
    m_day->setDataSource([this] { return m_calendar.daysInMonth(m_shownMonth, m_shownYear); },
                         [](int row) { return QString::number(row + 1); });
    m_month->setDataSource(
        [this] { return m_calendar.monthsInYear(m_shownYear); },
        [this](int row) { return m_calendar.standaloneMonthName(QLocale(), row + 1, m_shownYear); });
    m_year->setDataSource([this] { return m_lastYear - m_firstYear + 1; },
                          [this](int row) { return QString::number(yearOfRow(row)); });
    showDate();
}

void DatePicker::setDate(const QDateTime &date, bool animated) {
    if (!date.isValid())
        return;
    m_date = bounded(date.toLocalTime());
    showDate(animated);
}

void DatePicker::setMinimumDate(const QDateTime &minimum) {
    m_minimum = minimum.isValid() ? minimum.toLocalTime() : QDateTime();
    m_date = bounded(m_date);
    showDate();
}

void DatePicker::setCalendar(const QCalendar &calendar) {
    m_calendar = calendar;
    showDate();
}

QString DatePicker::text() const {
    return m_date.date().toString(QStringLiteral("d MMMM yyyy"), m_calendar);
}

QDateTime DatePicker::bounded(const QDateTime &date) const {
    return m_minimum.isValid() && date < m_minimum ? m_minimum : date;
}

void DatePicker::showDate(bool animated) {
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(m_date.date());
    // The year wheel starts at the minimum's year (nothing before it can be picked) and
    // reaches well beyond the date. Its rows stay where they are while the year picked is on
    // it, so that a row under the finger keeps its year.
    const int from =
        m_minimum.isValid() ? m_calendar.partsFromDate(m_minimum.date()).year : parts.year - kYearsAround;
    const bool offTheWheel = m_yearsCalendar != m_calendar.name() || parts.year < m_firstYear ||
                             parts.year > m_lastYear || (m_minimum.isValid() && from != m_firstYear);
    if (offTheWheel) {
        m_yearsCalendar = m_calendar.name();
        m_firstYear = std::max(1, std::min(from, parts.year));
        m_lastYear = std::max(parts.year, m_firstYear) + kYearsAround;
        m_year->reloadAllComponents();
    }
    if (parts.year != m_shownYear || parts.month != m_shownMonth) {
        m_shownYear = parts.year;
        m_shownMonth = parts.month;
        m_month->reloadAllComponents();
        m_day->reloadAllComponents();
    }
    // The month names and day counts follow the calendar, which may have changed.
    m_month->viewport()->update();
    m_year->selectRow(parts.year - m_firstYear, animated);
    m_month->selectRow(parts.month - 1, animated);
    m_day->selectRow(parts.day - 1, animated);
}

void DatePicker::userPicked() {
    const int year = yearOfRow(m_year->selectedRow());
    const int month = std::clamp(m_month->selectedRow() + 1, 1, m_calendar.monthsInYear(year));
    const int day = std::clamp(m_day->selectedRow() + 1, 1, m_calendar.daysInMonth(month, year));
    const QDate picked = m_calendar.dateFromParts(year, month, day);
    if (!picked.isValid()) {
        showDate(true);
        return;
    }
    m_date = bounded(atLocalTime(picked, m_date.time()));
    // A wheel turned to a day before the minimum turns back to it, as a phone's does.
    showDate(true);
    emit valueChanged(m_date);
}

void DatePicker::paintEvent(QPaintEvent *) {
    // One band across the three wheels marks the date chosen.
    WheelPicker::paintBand(this, m_day);
}

} // namespace platform
