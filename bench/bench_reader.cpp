// Prints the page reader's figures, with every page font downloaded (made once by
// tools/make-page-fonts into a folder beside this program, then reused):
//   - opening a page: from creating the screen to its sections laid out, median over pages 1-604;
//   - a page turn: from the turn to the new page laid out, median and 99th percentile over
//     pages 1-604 (each page's font registered for the first time in the turn, as in a session);
//   - resident memory after turning through all 604 pages, and its growth over 1,000 more turns
//     between two pages.
//   build/bench/bench_reader [--fonts DIR]
#include "bench/BenchUtil.h"
#include "platform/FontRegistry.h"
#include "platform/Paths.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "store/DataManagerHey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fonts = benchutil::pageFontsFolder(app.arguments());
    if (fonts.isEmpty())
        return 1;

    QTemporaryDir documents;
    benchutil::setUpDocuments(documents.path(), fonts);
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
        benchutil::percentile(opens, 0.5), benchutil::percentile(opens, 0.99), opens.size());

    // Turning through the whole book, each page's font new to the process again.
    benchutil::forgetPageFonts();
    auto *reader = new ReadControllerTarvel;
    reader->pageNumber = 1;
    stack.pushViewController(reader, false);
    waitForPage(reader);
    const double before = benchutil::residentMegabytes();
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
        benchutil::percentile(turns, 0.5), benchutil::percentile(turns, 0.99), turns.size());
    const double afterBook = benchutil::residentMegabytes();
    std::printf("resident after turning through all 604 pages: %.1f MB (%.1f MB before the turns; goal: "
                "about 45 MB, <= 50 MB)\n",
                afterBook, before);

    // Back and forth between two pages.
    reader->pageNumber = 300;
    reader->LoadAndSetQuranText();
    waitForPage(reader);
    const double start = benchutil::residentMegabytes();
    for (int turn = 0; turn < 1000; ++turn) {
        if (turn % 2 == 0)
            reader->swipeRightAction(nullptr);
        else
            reader->swipeLeftAction(nullptr);
        waitForPage(reader);
    }
    const double end = benchutil::residentMegabytes();
    std::printf(
        "resident growth over 1000 turns between pages 300 and 301: %+.1f MB (%.1f -> %.1f MB; goal: none "
        "beyond noise)\n",
        end - start, start, end);
    return 0;
}
