#include "app/AppDelegate.h"
#include "platform/Application.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFontDatabase>

#include <cstdio>

int main(int argc, char **argv) {
    // A wrong start option is refused before anything starts.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString startScreen, error;
    if (!AppDelegate::startScreenFromArguments(arguments, &startScreen, &error)) {
        std::fprintf(stderr, "quran: %s\n", qPrintable(error));
        return 2;
    }

    return platform::Application::main(argc, argv, [startScreen] {
        // The fonts the bundle carries (page 1's and the titles') are known by name from the start.
        const QDir bundle(platform::Paths::bundleDirectory());
        for (const QString &font : bundle.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(bundle.filePath(font));
        auto *delegate = new AppDelegate;
        delegate->setStartScreen(startScreen);
        return delegate;
    });
}
