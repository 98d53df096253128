#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace platform {
class Preferences;
}

// The per-day reading counter of the surah and juz readers: while a day-by-day schedule is set
// ("schedularset" is "1") and today is one of its days ("Alldates"), a finished unit raises
// today's entry (keyed by today's midnight, "dd-MM-yyyy HH:mm") by one.
//
// One counter belongs to one screen: a unit is counted at most once by it, however often the
// reader comes back to the unit's end, and an uncount takes back only a count it made.
class DailyReadCounter {
public:
    // The application's store unless another is given.
    explicit DailyReadCounter(platform::Preferences *preferences = nullptr);

    // Counts the unit for the day of now; true when today's entry went up.
    bool setuserdefaults(int unit, const QDateTime &now);
    // Takes back this counter's count of the unit; true when today's entry went down.
    bool updateuserdefaults(int unit, const QDateTime &now);
    // Set-up is over: the days are loaded again by the next count.
    void endSetUp() { temprary.clear(); }

    static QDateTime Removetimefromdate(const QDateTime &date);
    static QString keyForDay(const QDateTime &date);
    bool isScheduleSet() const;

    QList<QDateTime> temprary; // the schedule's days as the last count read them
    qint64 pagesread = 0;      // today's value as this counter last wrote it

private:
    bool todayInSchedule(const QDateTime &now) const;
    platform::Preferences &preferences() const;

    platform::Preferences *m_preferences;
    QSet<int> m_counted; // units counted by this screen and not taken back
};
