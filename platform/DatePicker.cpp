#include "platform/DatePicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace platform {

namespace {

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
    : QWidget(parent), m_day(new QSpinBox(this)), m_month(new QComboBox(this)), m_year(new QSpinBox(this)),
      m_calendar(QCalendar::System::Gregorian), m_date(QDateTime::currentDateTime()) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_day);
    row->addWidget(m_month, 1);
    row->addWidget(m_year);
    m_year->setRange(1, 9999);
    const auto picked = [this] { userPicked(); };
    connect(m_day, &QSpinBox::valueChanged, this, picked);
    connect(m_year, &QSpinBox::valueChanged, this, picked);
    connect(m_month, &QComboBox::currentIndexChanged, this, picked);
    showDate();
}

void DatePicker::setDate(const QDateTime &date, bool animated) {
    Q_UNUSED(animated)
    if (!date.isValid())
        return;
    m_date = bounded(date.toLocalTime());
    showDate();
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

void DatePicker::showDate() {
    const QSignalBlocker blockDay(m_day), blockMonth(m_month), blockYear(m_year);
    const QCalendar::YearMonthDay parts = m_calendar.partsFromDate(m_date.date());
    m_year->setValue(parts.year);
    m_month->clear();
    const QLocale locale;
    for (int month = 1; month <= m_calendar.monthsInYear(parts.year); ++month)
        m_month->addItem(m_calendar.standaloneMonthName(locale, month, parts.year));
    m_month->setCurrentIndex(parts.month - 1);
    m_day->setRange(1, m_calendar.daysInMonth(parts.month, parts.year));
    m_day->setValue(parts.day);
}

void DatePicker::userPicked() {
    const int year = m_year->value();
    const int month = std::clamp(m_month->currentIndex() + 1, 1, m_calendar.monthsInYear(year));
    const int day = std::clamp(m_day->value(), 1, m_calendar.daysInMonth(month, year));
    const QDate picked = m_calendar.dateFromParts(year, month, day);
    if (!picked.isValid()) {
        showDate();
        return;
    }
    m_date = bounded(atLocalTime(picked, m_date.time()));
    showDate();
    emit valueChanged(m_date);
}

} // namespace platform
