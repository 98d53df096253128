#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// The whole content of a file (empty when it cannot be read).
QByteArray fileBytes(const QString &path);
// Writes the file anew; returns whether every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes);

} // namespace testsupport
