#include "platform/FontRegistry.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace platform {

namespace {

struct Registered {
    int id = -1;
    QStringList families;
    bool kept = false;
};

struct State {
    QHash<QString, Registered> files; // by absolute path
    QSet<QString> ours;               // families of the files above
    QStringList recent;               // the files not kept, the one used longest ago first
};

State &state() {
    static State s;
    return s;
}

QString key(const QString &path) {
    return QFileInfo(path).absoluteFilePath();
}

// The families of the files registered now.
void collectOurFamilies(State &s) {
    s.ours.clear();
    for (const Registered &r : std::as_const(s.files))
        for (const QString &family : r.families)
            s.ours.insert(family);
}

// Drops the files used longest ago down to `keep`, all before Qt rebuilds its list once.
void dropOldest(int keep) {
    State &s = state();
    if (s.recent.size() <= keep)
        return;
    while (s.recent.size() > keep) {
        const QString k = s.recent.takeFirst();
        if (const auto it = s.files.find(k); it != s.files.end()) {
            QFontDatabase::removeApplicationFont(it->id);
            s.files.erase(it);
        }
    }
    collectOurFamilies(s);
}

// Trims at the next rest: each registration puts it off again.
void trimAtRest() {
    static QPointer<QTimer> timer;
    if (!timer) {
        if (!QCoreApplication::instance())
            return; // no loop to rest in: the cap alone bounds the files
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(FontRegistry::kTrimDelayMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (state().recent.size() <= FontRegistry::kRecentFiles)
                return;
            FontRegistry::trim();
            // Qt's list is rebuilt now, while nothing waits for it.
            QFontDatabase::families();
        });
    }
    timer->start();
}

} // namespace

QStringList FontRegistry::registerFile(const QString &path, Lifetime lifetime) {
    State &s = state();
    const QString k = key(path);
    if (auto it = s.files.find(k); it != s.files.end()) {
        if (lifetime == Lifetime::Kept)
            it->kept = true;
        if (s.recent.removeOne(k) && !it->kept)
            s.recent.append(k);
        return it->families;
    }
    // Registered from memory: after every registration or removal Qt queries each registered
    // font again, and a file is mapped and unmapped for each query, which costs far more than
    // reading the few files once (each unmapping stops every core the process runs on).
    QFile file(k);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        log(QStringLiteral("The font file %1 could not be registered").arg(QFileInfo(k).fileName()));
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        return {};
    }
    s.files.insert(k, Registered{id, families, lifetime == Lifetime::Kept});
    for (const QString &family : families)
        s.ours.insert(family);
    if (lifetime == Lifetime::Recent) {
        s.recent.append(k);
        if (s.recent.size() > kMostFiles)
            dropOldest(kRecentFiles);
        else if (s.recent.size() > kRecentFiles)
            trimAtRest();
    }
    return families;
}

void FontRegistry::trim() {
    dropOldest(kRecentFiles);
}

bool FontRegistry::isRegistered(const QString &path) {
    return state().files.contains(key(path));
}

void FontRegistry::forget(const QString &path) {
    State &s = state();
    const auto it = s.files.find(key(path));
    if (it == s.files.end())
        return;
    QFontDatabase::removeApplicationFont(it->id);
    s.files.erase(it);
    s.recent.removeOne(key(path));
    collectOurFamilies(s);
}

bool FontRegistry::hasFamily(const QString &family) {
    State &s = state();
    if (family.isEmpty())
        return false;
    if (s.ours.contains(family))
        return true;
    // Fonts registered elsewhere (the system's, the bundle's at start-up) are looked up by their
    // exact name; hasFamily() would also accept a different case.
    return QFontDatabase::families().contains(family, Qt::CaseSensitive);
}

QFont FontRegistry::font(const QString &family, qreal pointSize, bool *exists) {
    const bool found = hasFamily(family);
    if (exists)
        *exists = found;
    if (!found)
        return QFont();
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace platform
