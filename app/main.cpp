#include "app/AppDelegate.h"
#include "platform/Application.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFontDatabase>

int main(int argc, char **argv) {
    return platform::Application::main(argc, argv, [] {
        // The fonts the bundle carries (page 1's and the titles') are known by name from the start.
        const QDir bundle(platform::Paths::bundleDirectory());
        for (const QString &font : bundle.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(bundle.filePath(font));
        return new AppDelegate;
    });
}
