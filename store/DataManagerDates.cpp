// The date functions of the data manager: the day-by-day schedule and the per-day reading
// counters are built on them.
#include "store/DataManagerHey.h"

#include "platform/Locale.h"

#include <algorithm>

namespace {

// The given local time of day on the given day. Where the clocks skip that time on that day
// (01:30 on a spring-forward night, or a midnight that a change swallows), a date joined to the
// time is no moment at all; then it is the moment as far into the day as the time would have
// been, counted from the day's first moment as it exists, and still within the day.
QDateTime atTimeOfDay(const QDate &day, const QTime &time) {
    const QDateTime wall(day, time, Qt::LocalTime);
    if (wall.isValid())
        return wall;
    const QDateTime start = day.startOfDay(Qt::LocalTime);
    const qint64 length = start.msecsTo(day.addDays(1).startOfDay(Qt::LocalTime));
    return start.addMSecs(std::clamp<qint64>(QTime(0, 0).msecsTo(time), 0, length - 1));
}

} // namespace

QDateTime DataManagerHey::DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(int years, int months,
                                                                                    int weeks, int days,
                                                                                    const QDateTime &date) {
    if (!date.isValid())
        return {};
    const QCalendar calendar = platform::Locale::currentCalendar();
    const QDateTime local = date.toLocalTime();
    QDate day = local.date();
    if (years != 0 || months != 0) {
        // Years and months move within the current calendar; the day is kept where the new
        // month has it, else the month's last day.
        const QCalendar::YearMonthDay parts = calendar.partsFromDate(day);
        qint64 monthIndex = qint64(parts.year) * 12 + (parts.month - 1) + qint64(years) * 12 + months;
        int year = int(monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12);
        int month = int(monthIndex - qint64(year) * 12) + 1;
        // Calendars without a year 0 (Gregorian, Islamic) step over it.
        if (year == 0 && !calendar.hasYearZero())
            year = years + months < 0 ? -1 : 1;
        const int lastDay = calendar.daysInMonth(month, year);
        day = calendar.dateFromParts(year, month, std::min(parts.day, lastDay));
    }
    day = day.addDays(qint64(weeks) * 7 + days);
    // The same local time of day on the new day, also where the clocks change in between.
    return atTimeOfDay(day, local.time());
}

QList<QDateTime> DataManagerHey::getdatesbetweentwodates_todate(const QDateTime &start,
                                                                const QDateTime &end) {
    QList<QDateTime> dates;
    if (!end.isValid() || !start.isValid())
        return dates;
    if (start.toSecsSinceEpoch() <= end.toSecsSinceEpoch()) {
        // One date per calendar day at the start's local time of day: the same as steps of
        // 86400 seconds except across a clock change, where those would lose or repeat a day.
        const QDateTime local = start.toLocalTime();
        for (qint64 step = 0;; ++step) {
            const QDateTime next = step == 0 ? start : atTimeOfDay(local.date().addDays(step), local.time());
            if (next.toSecsSinceEpoch() > end.toSecsSinceEpoch())
                break;
            dates << next;
        }
    }
    if (!dates.isEmpty() && start != end)
        dates.removeLast();
    return dates;
}

QString DataManagerHey::convertdatetostring(const QDateTime &date) {
    return platform::Locale::currentLocale().toString(date.toLocalTime(), QStringLiteral("dd-MM-yyyy HH:mm"),
                                                      platform::Locale::currentCalendar());
}
