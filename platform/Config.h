#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// The application's settings: server addresses, reciter folders, identifiers of outside
// services, device idiom and calendar. Read from an INI file (QURAN_CONFIG, else
// "quran.ini" in the user's configuration folder); an environment variable
// QURAN_CONFIG_<Key> overrides a key; built-in defaults point at the local peers.
// Nothing secret has a default: identifiers of outside services are empty unless configured.
class Config {
public:
    static QString string(const QString &key);
    static void set(const QString &key, const QString &value); // for tests; empty value forgets it
    static void reload();
};

} // namespace platform
