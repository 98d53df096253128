// Prints the page reader's figures, with every page font downloaded (made once by
// tools/make-page-fonts into a folder beside this program, then reused), each beside its ratio to
// the floor: the work no reader can skip, registering the page's font and laying the page's text
// out once with QTextLayout at the reader's width and size, and drawing those lines into an image
// of the window's size.
//   - the floor is measured for each page just before the open or turn it is compared with, so
//     that a change in the machine's load moves both alike;
//   - opening a page: from creating the screen to its sections laid out, median over pages 1-604;
//   - a page turn: from the turn to the new page laid out, median and 99th percentile over
//     pages 1-604 (each page's font registered for the first time in the turn, as in a session),
//     back to back, then after an idle pause before each turn;
//   - beside the open and each turn, the same to the page drawn (the paint it asks for), beside
//     the floor to its lines drawn;
//   - resident memory after turning through all 604 pages, and its growth over 1,000 more turns
//     between two pages.
//   build/bench/bench_reader [--fonts DIR] [--pages N] [--only open|turn]
//   (N: the first N pages only; --only: that part alone; both for a profile)
#include "bench/BenchUtil.h"
#include "platform/FontRegistry.h"
#include "platform/Paths.h"
#include "platform/ViewController.h"
#include "reader/PageVerseTable.h"
#include "reader/ReadControllerTarvel.h"
#include "reader/VerseText.h"
#include "store/DataManagerHey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Runs the loop until the reader has laid out a page, then lets it draw the page. With a timer,
// the times since its start are kept: when the page was laid out (the moment the reader says
// so, whatever the loop still does after) and when it was drawn.
struct PageTimes {
    double laidOut = 0;
    double drawn = 0;
};
bool waitForPage(ReadControllerTarvel *reader, const QElapsedTimer *timer = nullptr,
                 PageTimes *times = nullptr) {
    QEventLoop loop;
    bool shown = false;
    QObject::connect(reader, &ReadControllerTarvel::pageTableReloaded, &loop, [&] {
        if (timer && times)
            times->laidOut = timer->nsecsElapsed() / 1e6;
        shown = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // The paint the new page asks for, which would otherwise fall into whatever comes next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (timer && times)
        times->drawn = timer->nsecsElapsed() / 1e6;
    return shown;
}

// The floor of one page, in ms: its font registered with the text engine as the application
// registers it (through the font registry, from memory) and each of its sections laid out once,
// in the page's font at the reader's size and text width, by QTextLayout alone; then, to the page
// drawn, the glyph runs of those lines drawn into an image of the window's size. The registration is dropped
// afterwards, and the engine's font list rebuilt, outside the time.
struct Floor {
    double laidOut = -1;
    double drawn = -1;
};
Floor pageFloor(int page, int width, int pointSize, QImage &window) {
    const PageVerses &verses = PageVerseTable::bundled()->verses(page);
    const QList<SurahSection> sections = surahSections(verses);
    const QString file = page == 1 ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                                   : DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page));
    if (page != 1) {
        platform::FontRegistry::forget(file);
        QFontDatabase::families();
    }
    QElapsedTimer timer;
    timer.start();
    if (page != 1)
        platform::FontRegistry::registerFile(file);
    QFont font(versetext::pageFontName(page));
    font.setPointSize(pointSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    qreal height = 0;
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    for (const SurahSection &section : sections) {
        QString text;
        for (const int index : section.verses)
            text += QString(verses[index].text).remove(QLatin1Char(' ')) +
                    versetext::verseEnd(verses[index].idNumber);
        auto &layout = *layouts.emplace_back(std::make_unique<QTextLayout>(text, font));
        QTextOption option(Qt::AlignRight);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
    }
    Floor floor;
    floor.laidOut = timer.nsecsElapsed() / 1e6;
    {
        QPainter painter(&window);
        painter.fillRect(window.rect(), Qt::white);
        painter.setPen(Qt::black);
        const QPointF origin((window.width() - width) / 2.0, 0);
        for (const auto &layout : layouts)
            for (const QGlyphRun &run : layout->glyphRuns())
                painter.drawGlyphRun(origin, run);
    }
    floor.drawn = timer.nsecsElapsed() / 1e6;
    if (page != 1)
        platform::FontRegistry::forget(file);
    QFontDatabase::families();
    return height > 0 ? floor : Floor{};
}

// A figure beside its ratio to the floor measured with it (page by page, just before each step).
void printFigure(const char *what, const std::vector<double> &figures, const std::vector<double> &floors,
                 const char *goal) {
    const double median = benchutil::percentile(figures, 0.5);
    const double p99 = benchutil::percentile(figures, 0.99);
    const double floor = benchutil::percentile(floors, 0.5);
    const double floorP99 = benchutil::percentile(floors, 0.99);
    std::printf("%s: median %.2f ms (%.2fx floor of %.2f ms), 99th percentile %.2f ms (%.2fx median; the "
                "floor's %.2fx) over %zu; goal: %s\n",
                what, median, median / floor, floor, p99, p99 / median, floorP99 / floor, figures.size(), goal);
}

// Lets the application run idle for a while, as it does between a reader's turns.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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

    int lastPage = 604;
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--pages"));
        at >= 0 && at + 1 < app.arguments().size())
        lastPage = qBound(2, app.arguments()[at + 1].toInt(), 604);
    // "--only open" or "--only turn" measures that part alone, for a profile.
    QString only;
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--only"));
        at >= 0 && at + 1 < app.arguments().size())
        only = app.arguments()[at + 1];

    platform::NavigationController stack(new platform::ViewController);
    stack.setNavigationBarHidden(true);
    stack.resize(390, 844);
    stack.show();
    QElapsedTimer timer;

    // The reader's text width and size, from a reader as it opens.
    int width = 0;
    int pointSize = 0;
    {
        auto *reader = new ReadControllerTarvel;
        stack.pushViewController(reader, false);
        waitForPage(reader);
        auto *table = reader->findChild<platform::TableView *>(QStringLiteral("myQuranTable_outlet"));
        width = table->viewport()->width() * 280 / 320;
        pointSize = reader->size;
        benchutil::closeTopScreen(stack);
    }
    // The floor is measured page by page just before the step it is the floor of, so that both
    // meet the machine in the same state (a floor measured apart moves with the machine's load).
    bool floorFailed = false;
    // Drawn into an image like the window's backing store.
    QImage window(stack.size() * stack.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(stack.devicePixelRatio());
    auto floorOf = [&](int page, std::vector<double> &floors, std::vector<double> &drawnFloors) {
        const Floor floor = pageFloor(page, width, pointSize, window);
        if (floor.laidOut < 0) {
            std::fprintf(stderr, "page %d could not be laid out\n", page);
            floorFailed = true;
        }
        floors.push_back(floor.laidOut);
        drawnFloors.push_back(floor.drawn);
    };
    std::printf("floor: a page's font registered and its text laid out once at %d px, %d pt; to the page "
                "drawn, those lines drawn into an image of the window's size\n",
                width, pointSize);

    // Opening: a new screen for each page.
    std::vector<double> opens;
    std::vector<double> openDrawn;
    std::vector<double> openFloors;
    std::vector<double> openDrawnFloors;
    for (int page = 1; page <= lastPage && only != QLatin1String("turn"); ++page) {
        floorOf(page, openFloors, openDrawnFloors);
        if (floorFailed)
            return 1;
        benchutil::settleFontsAfterFloor(stack, new ReadControllerTarvel);
        timer.start();
        auto *reader = new ReadControllerTarvel;
        reader->pageNumber = page;
        stack.pushViewController(reader, false);
        PageTimes times;
        if (!waitForPage(reader, &timer, &times)) {
            std::fprintf(stderr, "page %d was not shown\n", page);
            return 1;
        }
        opens.push_back(times.laidOut);
        openDrawn.push_back(times.drawn);
        benchutil::closeTopScreen(stack);
    }
    if (!opens.empty())
        printFigure("open a page", opens, openFloors, "<= 2.0x floor, 99th percentile <= 2x median");
    if (!openDrawn.empty())
        printFigure("  the same, to the page drawn", openDrawn, openDrawnFloors, "<= 1.25x floor drawn");
    if (only == QLatin1String("open"))
        return 0;

    // Turning through the whole book, each page's font new to the process again: back to back,
    // then with a pause before each turn, as a reader reads.
    auto *reader = new ReadControllerTarvel;
    double before = 0;
    for (const int pause : {0, 100}) {
        benchutil::forgetPageFonts();
        if (pause == 0) {
            reader->pageNumber = 1;
            stack.pushViewController(reader, false);
        } else {
            reader->pageNumber = 1;
            reader->LoadAndSetQuranText();
        }
        waitForPage(reader);
        if (pause == 0)
            before = benchutil::residentMegabytes();
        std::vector<double> turns;
        std::vector<double> turnDrawn;
        std::vector<double> turnFloors;
        std::vector<double> turnDrawnFloors;
        for (int page = 2; page <= lastPage; ++page) {
            if (pause > 0)
                idle(pause);
            floorOf(page, turnFloors, turnDrawnFloors);
            if (floorFailed)
                return 1;
            timer.start();
            reader->swipeRightAction(nullptr);
            PageTimes times;
            if (!waitForPage(reader, &timer, &times) || reader->pageNumber != page) {
                std::fprintf(stderr, "the turn to page %d was not shown\n", page);
                return 1;
            }
            turns.push_back(times.laidOut);
            turnDrawn.push_back(times.drawn);
        }
        printFigure(pause == 0 ? "turn a page, back to back" : "turn a page after a pause of 100 ms", turns,
                    turnFloors, "<= 1.5x floor, 99th percentile <= 2x median");
        printFigure("  the same, to the page drawn", turnDrawn, turnDrawnFloors, "<= 1.25x floor drawn");
        if (pause == 0)
            std::printf("resident after turning through the pages: %.1f MB (%.1f MB before the turns; goal: "
                        "about 45 MB, <= 50 MB)\n",
                        benchutil::residentMegabytes(), before);
    }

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
    std::printf("resident growth over 1000 turns between pages 300 and 301: %+.1f MB (%.1f -> %.1f MB; goal: "
                "none beyond noise)\n",
                end - start, start, end);
    return 0;
}
