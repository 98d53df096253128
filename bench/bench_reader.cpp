// Prints the page reader's figures, with every page font downloaded (made once by
// tools/make-page-fonts into a folder beside this program, then reused):
//   - opening a page: from creating the screen to its sections laid out, median over pages 1-604;
//   - a page turn: from the turn to the new page laid out, median and 99th percentile over
//     pages 1-604 (each page's font registered for the first time in the turn, as in a session);
//   - resident memory after turning through all 604 pages, and its growth over 1,000 more turns
//     between two pages.
//   build/bench/bench_reader [--fonts DIR]
#include "platform/Animation.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "store/DataManagerHey.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

QString findMaker() {
    const QString source = qEnvironmentVariable("QURAN_SOURCE_DIR");
    if (!source.isEmpty())
        return source + QStringLiteral("/tools/make-page-fonts");
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4 && dir.cdUp();)
        if (QFileInfo::exists(dir.filePath(QStringLiteral("tools/make-page-fonts"))))
            return dir.filePath(QStringLiteral("tools/make-page-fonts"));
        else
            ++up;
    return {};
}

bool ensureFonts(const QString &folder) {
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

// Runs the loop until the reader has laid out a page.
bool waitForPage(ReadControllerTarvel *reader) {
    QEventLoop loop;
    bool shown = false;
    QObject::connect(reader, &ReadControllerTarvel::pageTableReloaded, &loop, [&] {
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return shown;
}

void forgetPageFonts() {
    for (int page = 2; page <= 604; ++page)
        platform::FontRegistry::forget(DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page)));
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString fonts = QCoreApplication::applicationDirPath() + QStringLiteral("/page-fonts");
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--fonts")); at >= 0 && at + 1 < args.size())
        fonts = args[at + 1];
    QDir().mkpath(fonts);
    if (!ensureFonts(fonts))
        return 1;

    // A documents folder holding the store and (as links) every page font.
    QTemporaryDir documents;
    platform::Paths::setDocumentsDirectory(documents.path());
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    dm->putDBFiles();
    for (int page = 2; page <= 604; ++page) {
        const QString name = QStringLiteral("/page_%1.ttf").arg(page);
        QFile::link(QFileInfo(fonts + name).absoluteFilePath(), documents.path() + name);
    }
    platform::Reachability::force(false); // everything is here; nothing may be fetched
    platform::Animation::setSpeedFactor(0);
    for (const char *font : {"AQF_P001_HA.ttf", "noorehira.ttf"})
        platform::FontRegistry::registerFile(platform::Paths::bundleResource(QLatin1String(font)),
                                             platform::FontRegistry::Lifetime::Kept);

    platform::NavigationController stack(new platform::ViewController);
    stack.setNavigationBarHidden(true);
    stack.resize(390, 844);
    stack.show();
    QElapsedTimer timer;

    // Opening: a new screen for each page.
    std::vector<double> opens;
    for (int page = 1; page <= 604; ++page) {
        timer.start();
        auto *reader = new ReadControllerTarvel;
        reader->pageNumber = page;
        stack.pushViewController(reader, false);
        if (!waitForPage(reader)) {
            std::fprintf(stderr, "page %d was not shown\n", page);
            return 1;
        }
        opens.push_back(timer.nsecsElapsed() / 1e6);
        stack.popViewControllerAnimated(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf(
        "open a page: median %.2f ms, 99th percentile %.2f ms over %zu pages (goal: median <= 8 ms)\n",
        percentile(opens, 0.5), percentile(opens, 0.99), opens.size());

    // Turning through the whole book, each page's font new to the process again.
    forgetPageFonts();
    auto *reader = new ReadControllerTarvel;
    reader->pageNumber = 1;
    stack.pushViewController(reader, false);
    waitForPage(reader);
    const double before = residentMegabytes();
    std::vector<double> turns;
    for (int page = 2; page <= 604; ++page) {
        timer.start();
        reader->swipeRightAction(nullptr);
        if (!waitForPage(reader) || reader->pageNumber != page) {
            std::fprintf(stderr, "the turn to page %d was not shown\n", page);
            return 1;
        }
        turns.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "turn a page: median %.2f ms, 99th percentile %.2f ms over %zu turns (goal: <= 8 ms, <= 16 ms)\n",
        percentile(turns, 0.5), percentile(turns, 0.99), turns.size());
    const double afterBook = residentMegabytes();
    std::printf("resident after turning through all 604 pages: %.1f MB (%.1f MB before the turns; goal: "
                "about 45 MB, <= 50 MB)\n",
                afterBook, before);

    // Back and forth between two pages.
    reader->pageNumber = 300;
    reader->LoadAndSetQuranText();
    waitForPage(reader);
    const double start = residentMegabytes();
    for (int turn = 0; turn < 1000; ++turn) {
        if (turn % 2 == 0)
            reader->swipeRightAction(nullptr);
        else
            reader->swipeLeftAction(nullptr);
        waitForPage(reader);
    }
    const double end = residentMegabytes();
    std::printf(
        "resident growth over 1000 turns between pages 300 and 301: %+.1f MB (%.1f -> %.1f MB; goal: none "
        "beyond noise)\n",
        end - start, start, end);
    return 0;
}
