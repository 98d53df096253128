#pragma once

// What the reader benches share: their figures (percentiles, resident memory) and the documents
// folder they read from, with every page font made once beside the program.

#include "platform/Animation.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ViewController.h"
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace benchutil {

// The value below which a share p of the figures lies (0.5: the median).
inline double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

// A figure of the process's memory from /proc/self/status, in MB ("VmRSS:" now, "VmHWM:" its peak).
inline double statusMegabytes(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const int length = int(qstrlen(field));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

inline double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

// The highest resident memory of the process so far.
inline double peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

inline QString findMaker() {
    const QString source = qEnvironmentVariable("QURAN_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/tools/make-page-fonts");
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4 && dir.cdUp(); ++up)
        if (QFileInfo::exists(dir.filePath(QStringLiteral("tools/make-page-fonts"))))
            return dir.filePath(QStringLiteral("tools/make-page-fonts"));
    return {};
}

inline bool ensureFonts(const QString &folder) {
    bool complete = true;
    for (int page = 2; page <= 604 && complete; ++page)
        complete = QFileInfo::exists(folder + QStringLiteral("/page_%1.ttf").arg(page));
    if (complete)
        return true;
    const QString maker = findMaker();
    if (maker.isEmpty()) {
        std::fprintf(stderr, "tools/make-page-fonts not found; set QURAN_SOURCE_DIR or pass --fonts DIR\n");
        return false;
    }
    std::printf("making the page fonts into %s (about half a minute, once)\n", qPrintable(folder));
    std::fflush(stdout);
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(maker, {QStringLiteral("--out"), folder, QStringLiteral("--all")});
    return make.waitForFinished(-1) && make.exitCode() == 0;
}

// The folder of every page font: "--fonts DIR" among the arguments, else "page-fonts" beside the
// program; made there when incomplete. Empty when they cannot be made.
inline QString pageFontsFolder(const QStringList &args) {
    QString fonts = QCoreApplication::applicationDirPath() + QStringLiteral("/page-fonts");
    if (const qsizetype at = args.indexOf(QStringLiteral("--fonts")); at >= 0 && at + 1 < args.size())
        fonts = args[at + 1];
    QDir().mkpath(fonts);
    return ensureFonts(fonts) ? fonts : QString();
}

// A documents folder holding the store and (as links) every page font; nothing may be fetched,
// and nothing is animated.
inline void setUpDocuments(const QString &documents, const QString &fonts) {
    platform::Paths::setDocumentsDirectory(documents);
    DataManagerHey::DataManagerSharedInstance()->putDBFiles();
    for (int page = 2; page <= 604; ++page) {
        const QString name = QStringLiteral("/page_%1.ttf").arg(page);
        QFile::link(QFileInfo(fonts + name).absoluteFilePath(), documents + name);
    }
    // The bundle's fonts, registered as the application registers them at start-up.
    const QDir bundle(platform::Paths::bundleDirectory());
    for (const QString &font : bundle.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        platform::FontRegistry::registerFile(bundle.filePath(font), platform::FontRegistry::Lifetime::Kept);
    platform::Reachability::force(false);
    platform::Animation::setSpeedFactor(0);
}

// Makes each page font new to the process again.
inline void forgetPageFonts() {
    for (int page = 2; page <= 604; ++page)
        platform::FontRegistry::forget(DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page)));
}

// Closes the screen on top and lets the loop delete it (it goes by deleteLater), so that the
// next figure does not carry the closing of the screen before.
inline void closeTopScreen(platform::NavigationController &stack) {
    stack.popViewControllerAnimated(false);
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Registering or dropping a font with Qt empties Qt's font cache: every engine and glyph of every
// font the screens use, titles, buttons and labels alike. A floor does both; the readers never do
// while they read (their page fonts are shaped from memory, not registered). So that
// an open after a floor meets the fonts as reading leaves them, this puts them back outside the time:
// a screen like the one the step opens is opened, drawn and closed, as the one a user closed
// before would have left them. (A turn or a move redraws little but the page, whose fonts are not
// Qt's: its figures are the same with or without this.)
inline void settleFontsAfterFloor(platform::NavigationController &stack, platform::ViewController *screen) {
    stack.pushViewController(screen, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    closeTopScreen(stack);
}

} // namespace benchutil
