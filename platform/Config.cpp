/*
 * Looks up each setting in four places, in order: test overrides, a QURAN_CONFIG_<Key> environment
 * variable, the INI file, and built-in defaults; a key found nowhere yields an empty string. The
 * INI file is read on the first lookup and again on reload. The file values and the overrides
 * share one mutex-guarded state held in a function-local static.
 */
#include "platform/Config.h"

#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {

// Built once on first use and never changed.
const QHash<QString, QString> &defaults() {
    static const QString peers = QStringLiteral("http://127.0.0.1:8765");
    static const QHash<QString, QString> values{
        {QStringLiteral("PageFontURL"), peers},
        {QStringLiteral("RecitationHost"), peers},
        {QStringLiteral("ReciterFolder0"), QStringLiteral("reciter1_64kbps")},
        {QStringLiteral("ReciterFolder1"), QStringLiteral("reciter2_32kbps")},
        {QStringLiteral("ReciterFolder2"), QStringLiteral("reciter3_64kbps")},
        {QStringLiteral("ReciterFolder3"), QStringLiteral("reciter4_128kbps")},
        {QStringLiteral("AboutPageHost"), peers},
        {QStringLiteral("AppListHost"), peers},
        // Images kept in memory by the image views: several screenfuls of icons.
        {QStringLiteral("ImageCacheMaxSize"), QStringLiteral("100")},
        // And the bytes they may take decoded, together: 100 tablet icons twice over.
        {QStringLiteral("ImageCacheMaxBytes"), QStringLiteral("8388608")},
        {QStringLiteral("Idiom"), QStringLiteral("phone")},
        {QStringLiteral("Calendar"), QStringLiteral("gregorian")},
    };
    return values;
}

struct State {
    QMutex mutex;
    bool loaded = false;
    QHash<QString, QString> file;
    QHash<QString, QString> overrides;
};

State &state() {
    static State s;
    return s;
}

void loadLocked(State &s) {
    s.file.clear();
    // An empty variable counts as unset and falls back to the configuration folder.
    QString path = qEnvironmentVariable("QURAN_CONFIG");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
               QStringLiteral("/quran.ini");
    QSettings ini(path, QSettings::IniFormat);
    // Keys in INI sections come back as "Section/Key", and lookups must use that form.
    for (const QString &key : ini.allKeys())
        s.file.insert(key, ini.value(key).toString());
    s.loaded = true;
}

} // namespace

QString Config::string(const QString &key) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.loaded)
        loadLocked(s);
    if (auto it = s.overrides.constFind(key); it != s.overrides.constEnd())
        return *it;
    // For example, the key "Idiom" is read from the variable QURAN_CONFIG_Idiom.
    const QByteArray env = "QURAN_CONFIG_" + key.toUtf8();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    if (auto it = s.file.constFind(key); it != s.file.constEnd())
        return *it;
    return defaults().value(key);
}

void Config::set(const QString &key, const QString &value) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Removing the override lets the lookup fall through to the environment, file or default.
    if (value.isEmpty())
        s.overrides.remove(key);
    else
        s.overrides.insert(key, value);
}

void Config::reload() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // Only the file values are replaced; the overrides set by tests are kept.
    loadLocked(s);
}

} // namespace platform
