/*
 * Reads and writes whole files for tests, with failure shown as an empty array or false.
 */
#include "tests/support/Files.h"

#include <QFile>

namespace testsupport {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write fails even when the file opened.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace testsupport
