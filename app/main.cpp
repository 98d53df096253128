#include "app/AppDelegate.h"
#include "platform/Application.h"

#include "platform/FontRegistry.h"
#include "platform/Paths.h"

#include <QDir>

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
        // The fonts the bundle carries (page 1's and the titles') are known by name from the start;
        // kept from memory, so that Qt's font-list rebuild at each page font's registration does
        // not map and unmap their files again.
        const QDir bundle(platform::Paths::bundleDirectory());
        for (const QString &font : bundle.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            platform::FontRegistry::registerFile(bundle.filePath(font),
                                                 platform::FontRegistry::Lifetime::Kept);
        auto *delegate = new AppDelegate;
        delegate->setStartScreen(startScreen);
        return delegate;
    });
}
