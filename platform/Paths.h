#pragma once

#include <QString>

namespace platform {

// Where the application keeps its files: the user's documents folder (the store, the page
// fonts, the preferences) and the read-only application bundle (resources/ as built).
// Both can be moved by the environment (QURAN_DOCUMENTS_DIR, QURAN_BUNDLE_DIR) or by tests.
class Paths {
public:
    static QString documentsDirectory();
    static QString bundleDirectory();
    // The bundle resource of that full name ("Quran.plist"), or an empty string when absent.
    static QString bundleResource(const QString &name);

    static void setDocumentsDirectory(const QString &path); // empty restores the default
    static void setBundleDirectory(const QString &path);
};

// Marks a file as excluded from backups: the extended attribute "user.xdg.robots.backup" =
// "false", which desktop backup tools honour. Returns whether the mark was set.
bool excludeFromBackup(const QString &filePath, QString *error = nullptr);
bool isExcludedFromBackup(const QString &filePath);

// Renames a file that could not be read to "<name>.unreadable-<yyyyMMdd-HHmmss>[-n]" beside it,
// so that whatever it holds is kept and never overwritten. Returns whether it was moved.
bool keepAside(const QString &filePath, QString *target, QString *error);

} // namespace platform
