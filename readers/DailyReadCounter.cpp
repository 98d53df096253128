#include "readers/DailyReadCounter.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"

#include <limits>

DailyReadCounter::DailyReadCounter(platform::Preferences *preferences) : m_preferences(preferences) {}

platform::Preferences &DailyReadCounter::preferences() const {
    return m_preferences ? *m_preferences : platform::Preferences::standard();
}

QDateTime DailyReadCounter::Removetimefromdate(const QDateTime &date) {
    // The first moment of the day as it exists in local time: midnight, or where a clock change
    // swallows midnight, the end of the gap (a date joined to 00:00 would be no moment at all).
    // The day is the same whatever the calendar names it.
    if (!date.isValid())
        return {};
    return date.toLocalTime().date().startOfDay(Qt::LocalTime);
}

QString DailyReadCounter::keyForDay(const QDateTime &date) {
    return DataManagerHey::DataManagerSharedInstance()->convertdatetostring(Removetimefromdate(date));
}

bool DailyReadCounter::isScheduleSet() const {
    return preferences().string(QStringLiteral("schedularset")) == QLatin1String("1");
}

bool DailyReadCounter::todayInSchedule(const QDateTime &now) const {
    // Today as a span of instants, so that each of however many stored days costs a comparison
    // rather than a conversion to local time.
    const QDate today = now.toLocalTime().date();
    const qint64 from = today.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    const qint64 until = today.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    for (const QDateTime &day : temprary) {
        if (!day.isValid())
            continue;
        const qint64 at = day.toMSecsSinceEpoch();
        if (at >= from && at < until)
            return true;
    }
    return false;
}

bool DailyReadCounter::setuserdefaults(int unit, const QDateTime &now) {
    if (!isScheduleSet())
        return false;
    temprary.clear();
    for (const QVariant &value : preferences().array(QStringLiteral("Alldates")))
        temprary << value.toDateTime();
    if (m_counted.contains(unit) || !todayInSchedule(now))
        return false;
    // One unit is one count, however many of the schedule's entries fall on today.
    const QString key = keyForDay(now);
    // A count already at the largest number stays there rather than wrapping below zero.
    const qint64 stored = qMax<qint64>(0, preferences().integer(key));
    pagesread = stored < std::numeric_limits<qint64>::max() ? stored + 1 : stored;
    preferences().setInteger(key, pagesread);
    m_counted.insert(unit);
    platform::log(QString::number(preferences().integer(key)));
    return true;
}

bool DailyReadCounter::updateuserdefaults(int unit, const QDateTime &now) {
    if (!isScheduleSet() || temprary.isEmpty() || !m_counted.contains(unit) || !todayInSchedule(now))
        return false;
    const QString key = keyForDay(now);
    const qint64 stored = preferences().integer(key);
    m_counted.remove(unit);
    if (stored <= 0)
        return false;
    pagesread = stored - 1;
    preferences().setInteger(key, pagesread);
    return true;
}
