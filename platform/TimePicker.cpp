#include "platform/TimePicker.h"

#include "platform/Look.h"
#include "platform/WheelPicker.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>

namespace platform {

namespace {

constexpr int kVisibleRows = 5;

// The moment the local clock shows that date and time; a time skipped by a clock change is
// taken an hour later, just after the change.
QDateTime atLocalTime(QDate date, QTime time) {
    QDateTime moment(date, time, Qt::LocalTime);
    if (!moment.isValid())
        moment = QDateTime(date, time.addSecs(3600), Qt::LocalTime);
    return moment;
}

} // namespace

TimePicker::TimePicker(QWidget *parent)
    : QWidget(parent), m_hour(new WheelPicker(this)), m_minute(new WheelPicker(this)),
      m_period(new WheelPicker(this)), m_dateTime(QDateTime::currentDateTime()) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_hour, 1);
    row->addWidget(m_minute, 1);
    row->addWidget(m_period, 1);
    for (WheelPicker *wheel : {m_hour, m_minute, m_period}) {
        wheel->setVisibleRows(kVisibleRows);
        wheel->setDrawsBand(false);
        connect(wheel, &WheelPicker::didSelectRow, this, [this] { userPicked(); });
    }
    // Hours as a 12-hour clock reads them: 12, then 1 to 11.
    m_hour->setDataSource([] { return 12; }, [](int row) { return QString::number(row == 0 ? 12 : row); });
    m_minute->setDataSource([] { return 60; },
                            [](int row) { return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')); });
    m_period->setDataSource([] { return 2; },
                            [](int row) { return row == 0 ? QLocale().amText() : QLocale().pmText(); });
    showTime();
}

void TimePicker::setDateTime(const QDateTime &dateTime) {
    if (!dateTime.isValid())
        return;
    m_dateTime = dateTime.toLocalTime();
    showTime();
}

void TimePicker::setTime(const QTime &time) {
    if (!time.isValid())
        return;
    m_dateTime = atLocalTime(m_dateTime.date(), time);
    showTime();
}

void TimePicker::showTime() {
    const QTime time = m_dateTime.time();
    m_hour->selectRow(time.hour() % 12);
    m_minute->selectRow(time.minute());
    m_period->selectRow(time.hour() < 12 ? 0 : 1);
}

void TimePicker::userPicked() {
    const int hour = m_hour->selectedRow() + (m_period->selectedRow() == 1 ? 12 : 0);
    m_dateTime = atLocalTime(m_dateTime.date(), QTime(hour, m_minute->selectedRow()));
    emit valueChanged(m_dateTime);
}

void TimePicker::paintEvent(QPaintEvent *) {
    // One band across the three wheels marks the time chosen.
    WheelPicker::paintBand(this, m_hour);
}

} // namespace platform
