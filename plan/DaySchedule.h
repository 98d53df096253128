#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class Preferences;
}

// The day-by-day schedule without its screens: the units and their ranges, the slider values
// that a start stores, the plan days, and how the completion grid reads the schedule back.
namespace dayschedule {

enum class Unit { Juz, Hizb, Page };

struct UnitInfo {
    QString caption; // "Juz'a Per Day:"
    int maximum;     // the amount slider runs from 1 to this
    QString type;    // the "type" preference: "Juzz", "Hizb", "Page"
};

UnitInfo unitInfo(Unit unit);

constexpr int kMinimumDays = 1;
constexpr int kMaximumDays = 60;

// A slider's value as a whole number (halves away from zero) kept within minimum..maximum,
// never below 1, so that a start never stores 0 days or a target of 0.
qint64 wholeValue(double value, int minimum, int maximum);

// One date per day from start, as many as days (the start alone for 0 days).
QList<QDateTime> planDays(const QDateTime &start, qint64 days);

// "Duration" or "target" as a count, whether stored as text ("7") or as a number; nothing for
// an absent, non-numeric or non-positive value.
std::optional<qint64> storedCount(const QVariant &value);

// The plan days of "Alldates": the valid dates in their order. A value that is not an array,
// or entries that are not dates, are left out with a log line.
QList<QDateTime> storedPlanDays(const platform::Preferences &preferences);

// The tile of one plan day in the completion grid.
struct Tile {
    QString caption; // "Day %d"
    QString mark;    // "tick-box.png", "box.png" or "clock.png"
    double progress; // 0 to 1
};

// Day number index + 1; count is the day's reading, target the daily amount (none when the
// schedule's target is missing or damaged: then no day counts as met).
Tile tileFor(int index, const QDateTime &day, const QDateTime &now, qint64 count,
             std::optional<qint64> target);

} // namespace dayschedule
