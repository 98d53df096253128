/*
 * Turns the day-by-day schedule into values: unit captions and slider ranges, slider positions
 * rounded into counts to store, the plan's dates built through the data manager, and the stored
 * "Duration", "target" and "Alldates" read back with damaged entries rejected. The functions keep
 * no state of their own; only the data manager instance and the preferences passed in lie outside
 * them. storedPlanDays and storedCount supply what tileFor needs for each day of the completion
 * grid.
 */
#include "plan/DaySchedule.h"

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "readers/DailyReadCounter.h"
#include "store/DataManagerHey.h"

#include <cmath>

namespace dayschedule {

// A value outside the three cases reaches the empty return: empty texts and a maximum of 0.
UnitInfo unitInfo(Unit unit) {
    switch (unit) {
    case Unit::Juz:
        return {QStringLiteral("Juz'a Per Day:"), 30, QStringLiteral("Juzz")};
    case Unit::Hizb:
        return {QStringLiteral("Hizb Per Day:"), 60, QStringLiteral("Hizb")};
    case Unit::Page:
        return {QStringLiteral("Page Per Day:"), 114, QStringLiteral("Page")};
    }
    return {};
}

// Example: 7.5 in 1..60 gives 8, 0.4 gives 1 and 75 gives 60. A minimum of 0 still gives at least
// 1, and a maximum below that is raised to it.
qint64 wholeValue(double value, int minimum, int maximum) {
    const qint64 low = qMax(1, minimum);
    const qint64 high = qMax<qint64>(low, maximum);
    // NaN and infinities go to the lowest value instead of reaching a conversion to qint64 that
    // has no defined result.
    if (!std::isfinite(value))
        return low;
    // The bounds are compared in double before any conversion, so a huge slider value ends as high
    // instead of overflowing qint64.
    const double rounded = std::round(value); // halves away from zero
    if (rounded <= double(low))
        return low;
    if (rounded >= double(high))
        return high;
    return qint64(rounded);
}

QList<QDateTime> planDays(const QDateTime &start, qint64 days) {
    DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
    const QDateTime end =
        data->DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(0, 0, 0, int(days), start);
    return data->getdatesbetweentwodates_todate(start, end);
}

// Examples: " 7 " and 7.0 give 7; 7.5, "abc", "0" and -3 give nothing. Any other type, a bool
// among them, also gives nothing.
std::optional<qint64> storedCount(const QVariant &value) {
    bool ok = false;
    qint64 count = 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        count = value.toString().trimmed().toLongLong(&ok);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        count = value.toLongLong(&ok);
        break;
    case QMetaType::Double: {
        const double real = value.toDouble();
        // Only whole doubles under 1e15 are accepted, so the conversion to qint64 is exact.
        ok = std::isfinite(real) && real == std::floor(real) && std::abs(real) < 1e15;
        count = ok ? qint64(real) : 0;
        break;
    }
    default:
        break;
    }
    if (!ok || count < 1)
        return std::nullopt;
    return count;
}

QList<QDateTime> storedPlanDays(const platform::Preferences &preferences) {
    const QString key = QStringLiteral("Alldates");
    QList<QDateTime> days;
    const QVariant stored = preferences.object(key);
    if (!stored.isValid())
        return days;
    if (stored.typeId() != QMetaType::QVariantList) {
        platform::log(QStringLiteral("\"Alldates\" is not a list of dates; the schedule has no days"));
        return days;
    }
    int dropped = 0;
    for (const QVariant &entry : stored.toList()) {
        // Only true QDateTime entries are kept; a date stored as text is not parsed and counts as
        // dropped.
        const QDateTime day = entry.typeId() == QMetaType::QDateTime ? entry.toDateTime() : QDateTime();
        if (day.isValid())
            days << day;
        else
            ++dropped;
    }
    if (dropped > 0)
        platform::log(
            QStringLiteral("\"Alldates\" holds %1 entries that are not dates; left out").arg(dropped));
    return days;
}

// The cases are tried in order, so a met target marks the tile even on today. Example: today with
// count 3 of target 5 gives "box.png" at 0.6, and count 6 gives "tick-box.png" at 1. Any other day
// not yet met gives "clock.png" at 0, whether past or still to come.
Tile tileFor(int index, const QDateTime &day, const QDateTime &now, qint64 count,
             std::optional<qint64> target) {
    Tile tile;
    tile.caption = QStringLiteral("Day %1").arg(index + 1);
    // Both midnights in local time, as the readers take them for their keys.
    const bool today = DailyReadCounter::Removetimefromdate(day) == DailyReadCounter::Removetimefromdate(now);
    if (target && count >= *target) {
        tile.mark = QStringLiteral("tick-box.png");
        tile.progress = 1.0;
    } else if (today) {
        tile.mark = QStringLiteral("box.png");
        tile.progress = target ? qBound(0.0, double(count) / double(*target), 1.0) : 0.0;
    } else {
        tile.mark = QStringLiteral("clock.png");
        tile.progress = 0.0;
    }
    return tile;
}

} // namespace dayschedule
