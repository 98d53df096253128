/*
 * Answers from the configuration where it has a setting, else from the system: the idiom, the
 * system version and the preferred languages.
 */
#include "platform/Device.h"

#include "platform/Config.h"

#include <QLocale>
#include <QSysInfo>

namespace platform {

Device::Idiom Device::idiom() {
    // Any value but "tablet", in any letter case, gives the phone idiom.
    return Config::string(QStringLiteral("Idiom")).compare(QLatin1String("tablet"), Qt::CaseInsensitive) == 0
               ? Idiom::Tablet
               : Idiom::Phone;
}

QString Device::systemVersion() {
    return QSysInfo::productVersion();
}

QStringList Device::preferredLanguages() {
    const QString configured = Config::string(QStringLiteral("PreferredLanguages"));
    if (!configured.isEmpty())
        return configured.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return QLocale().uiLanguages();
}

} // namespace platform
