#include "readers/DailyReadCounter.h"

#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"

DailyReadCounter::DailyReadCounter(platform::Preferences *preferences) : m_preferences(preferences) {}

platform::Preferences &DailyReadCounter::preferences() const {
    return m_preferences ? *m_preferences : platform::Preferences::standard();
}

QDateTime DailyReadCounter::Removetimefromdate(const QDateTime &date) {
    const QCalendar calendar = platform::Locale::currentCalendar();
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QCalendar::YearMonthDay parts = calendar.partsFromDate(day);
    return QDateTime(calendar.dateFromParts(parts), QTime(0, 0));
}

QString DailyReadCounter::keyForDay(const QDateTime &date) {
    return DataManagerHey::DataManagerSharedInstance()->convertdatetostring(Removetimefromdate(date));
}

bool DailyReadCounter::isScheduleSet() const {
    return preferences().string(QStringLiteral("schedularset")) == QLatin1String("1");
}

bool DailyReadCounter::todayInSchedule(const QDateTime &now) const {
    const QDateTime today = Removetimefromdate(now);
    for (const QDateTime &day : temprary)
        if (day.isValid() && Removetimefromdate(day) == today)
            return true;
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
    pagesread = qMax<qint64>(0, preferences().integer(key)) + 1;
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
