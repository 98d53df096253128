/*
 * Picks the calendar. A system set through setCalendar wins until resetCalendar stores -1 again.
 * Otherwise the "Calendar" setting is read case-insensitively, where "islamic-civil" or "islamic"
 * gives Islamic civil and anything else gives Gregorian.
 */
#include "platform/Locale.h"

#include "platform/Config.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> g_override{-1};
}

QCalendar Locale::currentCalendar() {
    const int forced = g_override.load();
    if (forced >= 0)
        return QCalendar(static_cast<QCalendar::System>(forced));
    const QString name = Config::string(QStringLiteral("Calendar")).toLower();
    if (name == QLatin1String("islamic-civil") || name == QLatin1String("islamic"))
        return QCalendar(QCalendar::System::IslamicCivil);
    return QCalendar(QCalendar::System::Gregorian);
}

QLocale Locale::currentLocale() {
    return QLocale();
}

void Locale::setCalendar(QCalendar::System system) {
    g_override = static_cast<int>(system);
}
void Locale::resetCalendar() {
    g_override = -1;
}

} // namespace platform
