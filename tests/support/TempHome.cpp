/*
 * Gives a test its own documents folder inside a temporary directory, pointing Paths at it and
 * resetting preferences on construction, and undoing both on destruction.
 */
#include "tests/support/TempHome.h"

#include "platform/Paths.h"
#include "platform/Preferences.h"

#include <QDir>

namespace testsupport {

TempHome::TempHome() {
    QDir(m_dir.path()).mkpath(QStringLiteral("Documents"));
    platform::Paths::setDocumentsDirectory(documents());
    platform::Preferences::resetStandard();
}

TempHome::~TempHome() {
    platform::Paths::setDocumentsDirectory(QString());
    platform::Preferences::resetStandard();
}

QString TempHome::documents() const {
    return m_dir.path() + QStringLiteral("/Documents");
}

} // namespace testsupport
