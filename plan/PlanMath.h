#pragma once

#include "platform/LocalNotificationCenter.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {
class Preferences;
}

// The reading plan's arithmetic, apart from the screens so that it can be checked on its own.
// Every input that comes from the preference store may be damaged, so each is bounded before
// it is used; nothing here can overflow.
namespace plan {

constexpr int kPageCount = 604;
constexpr int kHizbCount = 60;
constexpr int kJuzCount = 30;

// Marks a started plan ("alreadyScheduled"), a page reader opened by the plan and a set-up
// screen opened to reschedule.
constexpr int ScheduleMarker = 786;

enum PlanCategory { DatesCategory = 1, JuzCategory = 2, HizbCategory = 3, PagesCategory = 4 };
bool isPlanCategory(qint64 value);

// The plan page ("progress") as the screens use it: always a page of the copy.
int planPage(qint64 stored);
int storedPlanPage(const platform::Preferences &defaults);

// The part of the copy a plan still has to cover.
struct RemainingAmounts {
    int pages = kPageCount;
    int hizb = kHizbCount;
    int juz = kJuzCount;
};
RemainingAmounts remainingAt(int page);

// Rounded-up share of an amount over a number of days (or days over an amount per day);
// 0 when there is nothing to share it over.
int ceilingShare(int amount, qint64 over);

// The result a category shows for an amount per day: pages per day for dates (always 1 here,
// the date range sets its own), days to finish for juz, hizb and pages. None for no category.
std::optional<int> planResult(int category, const RemainingAmounts &remaining, qint64 amount);

bool isValidPagesPerDay(qint64 pages, int remainingPages);

// Only a result a plan can really have may start one: at least one day or page, and no more
// than the pages of the copy.
bool isStartableResult(qint64 result);

// ---- plans between two dates

// Whether the date lies one whole minute or more before now.
bool isMinuteBefore(const QDateTime &date, const QDateTime &now);
// Days from the start's date to the end's date on the local calendar, whatever the times of day
// and whatever a clock change in between did to the hours.
qint64 wholeDaysBetween(const QDateTime &start, const QDateTime &end);

struct DatePlan {
    enum class Outcome { EndBeforeStart, SameMoment, TooLong, Planned };
    Outcome outcome = Outcome::SameMoment;
    qint64 days = 0;     // whole days between the dates (Planned and TooLong)
    int pagesPerDay = 0; // Planned only
};
DatePlan planForDates(const QDateTime &start, const QDateTime &end, int remainingPages);

// ---- progress of a started plan

struct PlanState {
    int page = 1; // already bounded to the copy
    qint64 category = 0;
    qint64 daysToFinish = 0;
    qint64 juzIndex = 0;
    qint64 hizbIndex = 0;
    qint64 pageIndex = 0;

    static PlanState fromPreferences(const platform::Preferences &defaults);
};

struct ProgressFigures {
    int juz = 0;
    int hizb = 0;
    int pages = 0;
    int days = 0;
    float share = 0; // of the progress bar, 0 to 1
};
ProgressFigures remainingFigures(const PlanState &state);
ProgressFigures readFigures(const PlanState &state);

// ---- the daily reminder

// The first firing for a picked moment: the moment itself when it is still to come, otherwise
// the next time the clock shows its time of day.
QDateTime firstReminderFireDate(const QDateTime &picked, const QDateTime &now);
// The reminder for the notification types the user allows (badge 1, sound 2, alert 4). The
// types only decide what it shows; when it fires and that it repeats daily does not depend on them.
platform::LocalNotification readingReminder(const QDateTime &picked, const QDateTime &now, int allowedTypes);
// "hh:mm" on the 12-hour clock with the locale's AM/PM marker.
QString reminderTimeText(const QDateTime &moment);

} // namespace plan
