#include "plan/PlanMath.h"

#include "plan/HizbPageThresholds.h"
#include "platform/Preferences.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace plan {

namespace {

constexpr int kBadge = 1;
constexpr int kSound = 2;
constexpr int kAlert = 4;

// A stored number bounded to what an int holds, so that adding one to it cannot overflow.
qint64 bounded(qint64 value) {
    return std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Whole days needed at a rate per day, counted down (what has been read or what is left);
// a plan without a rate has no days.
int daysAt(int amount, qint64 perDay) {
    if (perDay <= 0)
        return 0;
    return int(std::max(0, amount) / perDay);
}

qint64 amountPerDay(const PlanState &state) {
    switch (state.category) {
    case DatesCategory:
        return state.daysToFinish;
    case JuzCategory:
        return bounded(state.juzIndex) + 1;
    case HizbCategory:
        return bounded(state.hizbIndex) + 1;
    case PagesCategory:
        return state.pageIndex;
    default:
        return 0;
    }
}

// The bar's share of the copy, computed the way the progress screen has always shown it.
float shareOfCopy(int pages) {
    return float(double(pages * 100) / double(kPageCount)) / 100.0f;
}

} // namespace

bool isPlanCategory(qint64 value) {
    return value >= DatesCategory && value <= PagesCategory;
}

int planPage(qint64 stored) {
    return int(std::clamp<qint64>(stored, 1, kPageCount));
}

int storedPlanPage(const platform::Preferences &defaults) {
    return planPage(defaults.integer(QStringLiteral("progress")));
}

RemainingAmounts remainingAt(int page) {
    const int p = planPage(page);
    const int hizb = GetHizbFromPAge(p);
    return {kPageCount - p, kHizbCount - hizb, kJuzCount - hizb / 2};
}

int ceilingShare(int amount, qint64 over) {
    if (over <= 0 || amount <= 0)
        return 0;
    // Exact in integers, and without adding to a divisor that may come from a damaged store
    // and lie near the largest number; for the amounts of a plan this equals the rounded-up
    // floating-point quotient.
    return int(amount / over + (amount % over != 0 ? 1 : 0));
}

std::optional<int> planResult(int category, const RemainingAmounts &remaining, qint64 amount) {
    switch (category) {
    case DatesCategory:
        return 1;
    case JuzCategory:
        return ceilingShare(remaining.juz, amount);
    case HizbCategory:
        return ceilingShare(remaining.hizb, amount);
    case PagesCategory:
        return ceilingShare(remaining.pages, amount);
    default:
        return std::nullopt;
    }
}

bool isValidPagesPerDay(qint64 pages, int remainingPages) {
    return pages >= 1 && pages <= remainingPages;
}

bool isStartableResult(qint64 result) {
    return result >= 1 && result <= kPageCount;
}

bool isMinuteBefore(const QDateTime &date, const QDateTime &now) {
    // Whole minutes, truncated toward zero: up to a minute in the past still counts as now.
    return now.secsTo(date) / 60 < 0;
}

qint64 wholeDaysBetween(const QDateTime &start, const QDateTime &end) {
    // The pickers show dates only; the times of day they also hold must not count.
    return start.toLocalTime().date().daysTo(end.toLocalTime().date());
}

DatePlan planForDates(const QDateTime &start, const QDateTime &end, int remainingPages) {
    DatePlan plan;
    if (start > end) {
        plan.outcome = DatePlan::Outcome::EndBeforeStart;
        return plan;
    }
    if (start == end) {
        plan.outcome = DatePlan::Outcome::SameMoment;
        return plan;
    }
    plan.days = wholeDaysBetween(start, end);
    if (plan.days >= remainingPages) {
        plan.outcome = DatePlan::Outcome::TooLong;
        return plan;
    }
    plan.outcome = DatePlan::Outcome::Planned;
    plan.pagesPerDay = ceilingShare(remainingPages, plan.days + 1);
    return plan;
}

PlanState PlanState::fromPreferences(const platform::Preferences &defaults) {
    PlanState state;
    state.page = storedPlanPage(defaults);
    state.category = defaults.integer(QStringLiteral("catSelected"));
    state.daysToFinish = defaults.integer(QStringLiteral("daysToFinish"));
    state.juzIndex = defaults.integer(QStringLiteral("juzIndex"));
    state.hizbIndex = defaults.integer(QStringLiteral("HizbIndex"));
    state.pageIndex = defaults.integer(QStringLiteral("pageIndex"));
    return state;
}

ProgressFigures remainingFigures(const PlanState &state) {
    const int page = planPage(state.page);
    const RemainingAmounts left = remainingAt(page);
    ProgressFigures figures;
    figures.juz = std::max(0, left.juz);
    figures.hizb = std::max(0, left.hizb);
    figures.pages = std::max(0, left.pages);
    const qint64 perDay = amountPerDay(state);
    switch (state.category) {
    case JuzCategory:
        figures.days = daysAt(left.juz, perDay);
        break;
    case HizbCategory:
        figures.days = daysAt(left.hizb, perDay);
        break;
    case DatesCategory:
    case PagesCategory:
        figures.days = daysAt(left.pages, perDay);
        break;
    default:
        break;
    }
    figures.share = shareOfCopy(kPageCount - page);
    return figures;
}

ProgressFigures readFigures(const PlanState &state) {
    const int page = planPage(state.page);
    const int hizb = GetHizbFromPAge(page);
    ProgressFigures figures;
    figures.juz = hizb / 2;
    figures.hizb = hizb;
    figures.pages = page;
    const qint64 perDay = amountPerDay(state);
    switch (state.category) {
    case JuzCategory:
        figures.days = daysAt(hizb / 2, perDay);
        break;
    case HizbCategory:
        figures.days = daysAt(hizb, perDay);
        break;
    case DatesCategory:
    case PagesCategory:
        figures.days = daysAt(page, perDay);
        break;
    default:
        break;
    }
    figures.share = shareOfCopy(page);
    return figures;
}

QDateTime firstReminderFireDate(const QDateTime &picked, const QDateTime &now) {
    if (!picked.isValid())
        return {};
    if (picked > now)
        return picked;
    const QTime time = picked.toLocalTime().time();
    const QDate today = now.toLocalTime().date();
    // A time skipped by a clock change that day has no moment; the next day's is taken.
    for (int day = 0; day < 3; ++day) {
        const QDateTime candidate(today.addDays(day), time, Qt::LocalTime);
        if (candidate.isValid() && candidate > now)
            return candidate;
    }
    return {};
}

platform::LocalNotification readingReminder(const QDateTime &picked, const QDateTime &now, int allowedTypes) {
    platform::LocalNotification reminder;
    reminder.fireDate = firstReminderFireDate(picked, now);
    reminder.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    reminder.repeatInterval = platform::LocalNotification::Repeat::Day;
    if (allowedTypes & kAlert)
        reminder.alertBody = QStringLiteral("Reminder to read Quran.");
    if (allowedTypes & kBadge)
        reminder.applicationIconBadgeNumber = 1;
    if (allowedTypes & kSound)
        reminder.soundName = QStringLiteral("default");
    return reminder;
}

QString reminderTimeText(const QDateTime &moment) {
    return QLocale().toString(moment.toLocalTime().time(), QStringLiteral("hh:mm Ap"));
}

} // namespace plan
