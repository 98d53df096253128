#pragma once

#include <QCalendar>
#include <QLocale>

namespace platform {

// The device's current calendar (Gregorian or Islamic civil, the setting "Calendar") and locale.
class Locale {
public:
    static QCalendar currentCalendar();
    static QLocale currentLocale();
    static void setCalendar(QCalendar::System system); // tests
    static void resetCalendar();
};

} // namespace platform
