#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace platform {

// The device the application runs on: its idiom (phone or tablet, the setting "Idiom"),
// system version and the user's preferred languages.
class Device {
public:
    enum class Idiom { Phone, Tablet };

    static Idiom idiom();
    static bool isTablet() { return idiom() == Idiom::Tablet; }
    // The phone value of a pair unless the device reports the tablet idiom.
    template <typename T> static T pick(T phone, T tablet) { return isTablet() ? tablet : phone; }

    // The size of the window the application opens with: a phone's screen, or a tablet's.
    static QSize screenSize() { return pick(QSize(390, 844), QSize(768, 1024)); }

    static QString systemVersion();
    static QStringList preferredLanguages();
};

} // namespace platform
