/*
 * Resolves the application's two folders, each from a path set by a test first, then an
 * environment variable, then a default, and marks or sets aside single files. The documents folder
 * is created when it is returned on a thread. The bundle folder found from the program's location
 * is cached once an application object exists. bundleResource builds on bundleDirectory.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
QString g_documents;
QString g_bundle;

const char kBackupAttribute[] = "user.xdg.robots.backup";
} // namespace

QString Paths::documentsDirectory() {
    QString dir = g_documents;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("QURAN_DOCUMENTS_DIR");
    if (dir.isEmpty())
        dir =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Documents");
    dir = QDir::cleanPath(dir);
    // Asked for at every page font look-up: the folder is made once per path and thread.
    thread_local QString made;
    if (dir != made && QDir().mkpath(dir))
        made = dir;
    return dir;
}

QString Paths::bundleDirectory() {
    if (!g_bundle.isEmpty())
        return g_bundle;
    const QString env = qEnvironmentVariable("QURAN_BUNDLE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // Programs of a build tree sit beside or below the folder "bundle" that the build fills;
    // looked for once the application knows where its program is, since the program does not move.
    const auto look = [] {
        QDir dir(QCoreApplication::applicationDirPath());
        // Three folders are checked: the program's own, its parent and its grandparent. For
        // build/bin/app that is build/bin/bundle, then build/bundle, then a bundle beside build.
        // If none has one, the path beside the program is returned even though it does not exist.
        for (int up = 0; up < 3; ++up) {
            if (dir.exists(QStringLiteral("bundle")))
                return dir.filePath(QStringLiteral("bundle"));
            if (!dir.cdUp())
                break;
        }
        return QCoreApplication::applicationDirPath() + QStringLiteral("/bundle");
    };
    // Without an application object the search is not cached, so a call made before one exists
    // does not fix the result for later calls.
    if (!QCoreApplication::instance())
        return look();
    static const QString found = look();
    return found;
}

QString Paths::bundleResource(const QString &name) {
    // A name containing a slash is refused, so only files directly in the bundle folder are found.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = bundleDirectory() + QLatin1Char('/') + name;
    return QFileInfo::exists(path) ? path : QString();
}

void Paths::setDocumentsDirectory(const QString &path) {
    g_documents = path;
}
void Paths::setBundleDirectory(const QString &path) {
    g_bundle = path;
}

bool excludeFromBackup(const QString &filePath, QString *error) {
    const QByteArray native = QFile::encodeName(filePath);
    // Five bytes with no terminating zero, the exact form isExcludedFromBackup checks for.
    if (::setxattr(native.constData(), kBackupAttribute, "false", 5, 0) == 0)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool isExcludedFromBackup(const QString &filePath) {
    char value[16] = {};
    const QByteArray native = QFile::encodeName(filePath);
    const ssize_t n = ::getxattr(native.constData(), kBackupAttribute, value, sizeof value - 1);
    // Only a value of exactly those five bytes counts; a missing attribute (n of -1) or any other
    // value gives false.
    return n == 5 && std::strncmp(value, "false", 5) == 0;
}

bool keepAside(const QString &filePath, QString *target, QString *error) {
    const QString base = filePath + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    // Tries the base name, then base-2 up to base-999; if every one exists, no rename is tried and
    // the error says so.
    for (int n = 2; n < 1000 && QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    QFile file(filePath);
    if (!QFileInfo::exists(name) && file.rename(name)) {
        if (target)
            *target = name;
        return true;
    }
    if (error)
        *error = QFileInfo::exists(name) ? QStringLiteral("no free name beside it") : file.errorString();
    return false;
}

} // namespace platform
