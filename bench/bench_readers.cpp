// Prints the surah reader's figures, with every page font downloaded (made once by
// tools/make-page-fonts into a folder beside this program, then reused):
//   - opening a chunk: from creating the screen to the chunk drawn (the paint its push asks for),
//     median and 99th percentile over every chunk of every surah;
//   - moving to the next chunk: the forward move's own work (the chunk load it runs at once, or
//     the one it defers by 0.1 s, without that wait), median and 99th percentile over every chunk
//     of every surah, each page's font registered for the first time in the move;
//   - resident memory after reading every chunk, and its growth over 1,000 more moves between two
//     chunks;
//   - a forward move in the juz and hizb readers (with the chunk load it runs at once or defers),
//     median and 99th percentile over every move through all 30 juz and all 60 hizb.
// Beside each figure stands its floor, measured in the same run: the chunk's pages' fonts
// registered as the application registers them and its verses laid out once with QTextLayout at
// the reader's width and size in those fonts (the work no reader can avoid), and, for the opening,
// drawn once into an image the size of the reader's text, and the ratio of the figure to it.
//   build/bench/bench_readers [--fonts DIR] [--quick] [--only open|parts]
// --quick reads surahs 1 to 20, juz 1 and 2 and hizb 1 to 4 only, for a first look; --only open
// measures the opening alone, --only parts the juz and hizb readers alone, for a profile.
#include "bench/BenchUtil.h"
#include "platform/FontRegistry.h"
#include "platform/ViewController.h"
#include "reader/VerseText.h"
#include "readers/ChunkTextView.h"
#include "readers/ReadQuranController.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QEventLoop>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>

#include <cstdio>
#include <type_traits>
#include <vector>

namespace {

// The floor of the chunk a reader shows: its pages' fonts registered as the application registers
// them (through the font registry, from memory) and its verses laid out once with QTextLayout at
// the text's width and the reader's size, each in its page's font. The registrations the reader
// made are dropped first, outside the time, so that the fonts are as new to the engine as they
// were to the reader.
double layoutFloorMs(const VerseRunReader *reader, bool drawn = false) {
    QStringList files;
    for (const Ayah &ayah : reader->ayahToShow) {
        const int page = ayah.fontPage().toInt();
        const QString file = DataManagerHey::pageFontPath(DataManagerHey::pageFontBaseName(page));
        if (page != 1 && !files.contains(file))
            files << file;
    }
    for (const QString &file : std::as_const(files))
        platform::FontRegistry::forget(file);
    QFontDatabase::families();
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : std::as_const(files))
        platform::FontRegistry::registerFile(file);
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const Ayah &ayah : reader->ayahToShow) {
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        text += versetext::verseRunText(ayah.text(), ayah.number());
        range.length = int(text.size()) - range.start;
        QFont font(versetext::pageFontName(ayah.fontPage().toInt()));
        font.setPointSize(reader->size);
        font.setHintingPreference(QFont::PreferNoHinting);
        range.format.setFont(font);
        formats << range;
    }
    QTextLayout layout(text);
    layout.setFormats(formats);
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = reader->TextView->textWidth();
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    if (drawn) {
        // What the screen shows of it, as the reader's text view draws it.
        const QSize size = reader->TextView->viewport()->size();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        layout.draw(&painter, QPointF(), {}, QRectF(QPointF(), size));
    }
    return timer.nsecsElapsed() / 1e6;
}

// A figure with its floor: the median and 99th percentile, the median's ratio to the floor's
// median and the 99th percentile's to the median.
void printFigure(const char *what, const std::vector<double> &times, const std::vector<double> &floors,
                 const char *goal, const char *floorIs = "register, lay out once") {
    const double median = benchutil::percentile(times, 0.5);
    const double p99 = benchutil::percentile(times, 0.99);
    const double floor = benchutil::percentile(floors, 0.5);
    std::printf("%s: median %.2f ms, 99th percentile %.2f ms over %zu; floor (%s) median "
                "%.2f ms; "
                "median / floor %.2fx, p99 / median %.2fx (goal: %s)\n",
                what, median, p99, times.size(), floorIs, floor, floor > 0 ? median / floor : 0,
                median > 0 ? p99 / median : 0, goal);
    std::fflush(stdout);
}

// Runs the loop until the chunk load a move deferred has run.
void waitForDeferredLoad(VerseRunReader *reader) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!reader->isLoadPending())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

// How long a move defers its chunk load.
constexpr int kDeferredLoadMs = 100;

// Lets the application run idle for a while.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A reader timing the chunk loads it runs.
template <typename Reader> class Timed : public Reader {
public:
    double lastLoadMs = 0;
    void loadFutureData() override {
        QElapsedTimer timer;
        timer.start();
        Reader::loadFutureData();
        lastLoadMs = timer.nsecsElapsed() / 1e6;
    }
};

using TimedReader = Timed<ReadQuranController>;

// One forward or backward move: its own work and the chunk load it deferred.
double move(TimedReader *reader, bool forward, bool *deferred = nullptr) {
    QElapsedTimer timer;
    timer.start();
    if (forward)
        reader->Swipe_Right();
    else
        reader->Swipe_Left();
    double ms = timer.nsecsElapsed() / 1e6;
    if (deferred)
        *deferred = reader->isLoadPending();
    if (reader->isLoadPending()) {
        reader->lastLoadMs = 0;
        waitForDeferredLoad(reader);
        ms += reader->lastLoadMs;
    }
    return ms;
}

// Reads every part from its start to its end, timing each forward move with its chunk load.
template <typename Reader>
bool readParts(platform::NavigationController &stack, bool hizb, int parts, std::vector<double> &moves,
               std::vector<double> &floors) {
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    for (int part = 1; part <= parts; ++part) {
        const PartStart start = hizb ? dm->hizbStart(part) : dm->juzStart(part);
        auto *reader = new Timed<Reader>;
        reader->juzztapped = part;
        if constexpr (std::is_same_v<Reader, readbyhizb>)
            reader->hizbtapped = part;
        reader->surahtapped = start.surah;
        dm->count = start.budget;
        stack.pushViewController(reader, false);
        while (dm->count > 0) {
            const int surah = reader->surahtapped, chunk = reader->swipeValue;
            QElapsedTimer timer;
            timer.start();
            reader->Swipe_Right();
            double ms = timer.nsecsElapsed() / 1e6;
            const bool deferred = reader->isLoadPending();
            if (deferred) {
                waitForDeferredLoad(reader);
                ms += reader->lastLoadMs;
            }
            if (reader->surahtapped == surah && reader->swipeValue == chunk) {
                std::fprintf(stderr, "%s %d: no move from surah %d chunk %d\n", hizb ? "hizb" : "juz", part,
                             surah, chunk);
                return false;
            }
            moves.push_back(ms);
            // A load the move deferred ran after the main loop's wait, on caches the wait let go
            // cold: its floor is measured after as long a wait.
            if (deferred)
                idle(kDeferredLoadMs);
            floors.push_back(layoutFloorMs(reader));
        }
        benchutil::closeTopScreen(stack);
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fonts = benchutil::pageFontsFolder(app.arguments());
    if (fonts.isEmpty())
        return 1;
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int surahs = quick ? 20 : 114;

    QTemporaryDir documents;
    benchutil::setUpDocuments(documents.path(), fonts);
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();

    platform::NavigationController stack(new platform::ViewController);
    stack.setNavigationBarHidden(true);
    stack.resize(390, 844);
    stack.show();
    QElapsedTimer timer;

    // "--only parts": the juz and hizb readers alone, for a profile.
    const qsizetype onlyAt = app.arguments().indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 ? app.arguments().value(onlyAt + 1) : QString();

    // Opening: a new screen for each chunk of each surah.
    std::vector<double> opens, openFloors;
    int chunks = 0;
    for (int surah = 1; surah <= surahs && only != QLatin1String("parts"); ++surah) {
        const int count = int(dm->getPageDeatils(surah).size());
        for (int chunk = 0; chunk < count; ++chunk) {
            timer.start();
            auto *reader = new ReadQuranController;
            reader->surahtapped = surah;
            reader->swipeValue1122 = chunk;
            stack.pushViewController(reader, false);
            // The paint the push asks for: the chunk drawn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            opens.push_back(timer.nsecsElapsed() / 1e6);
            if (reader->ayahToShow.isEmpty()) {
                std::fprintf(stderr, "surah %d chunk %d was not shown\n", surah, chunk);
                return 1;
            }
            openFloors.push_back(layoutFloorMs(reader, true));
            benchutil::closeTopScreen(stack);
            benchutil::settleFontsAfterFloor(stack, new ReadQuranController);
            ++chunks;
        }
    }
    if (only != QLatin1String("parts"))
        printFigure("open a chunk, to the chunk drawn", opens, openFloors,
                    "median / floor <= 1.5x, p99 / median <= 2.0x", "register, lay out and draw once");
    if (only == QLatin1String("open"))
        return 0;

    if (only != QLatin1String("parts")) {
        // Reading through the whole book, each page's font new to the process again.
        benchutil::forgetPageFonts();
        auto *reader = new TimedReader;
        reader->surahtapped = 1;
        stack.pushViewController(reader, false);
        const double before = benchutil::residentMegabytes();
        std::vector<double> moves, moveFloors;
        while (!(reader->surahtapped == surahs && reader->swipeValue == int(reader->pageInfo.size()) - 1)) {
            const int surah = reader->surahtapped;
            const int chunk = reader->swipeValue;
            bool deferred = false;
            moves.push_back(move(reader, true, &deferred));
            if (deferred)
                idle(kDeferredLoadMs); // as for the juz and hizb readers, below
            moveFloors.push_back(layoutFloorMs(reader));
            if (reader->surahtapped == surah && reader->swipeValue == chunk) {
                std::fprintf(stderr, "no move from surah %d chunk %d\n", surah, chunk);
                return 1;
            }
        }
        printFigure("move to the next chunk", moves, moveFloors, "median / floor <= 1.25x, p99 / median <= 2.0x");
        const double afterBook = benchutil::residentMegabytes();
        std::printf("resident after reading all %d chunks: %.1f MB (%.1f MB before the moves; goal: <= 150 MB)\n",
                    chunks, afterBook, before);

        // Back and forth between two chunks of surah 2.
        reader->surahtapped = 2;
        reader->swipeValue = 10;
        reader->loadFutureData();
        reader->loadPageSlider();
        const double start = benchutil::residentMegabytes();
        for (int turn = 0; turn < 1000; ++turn)
            move(reader, turn % 2 == 0);
        const double end = benchutil::residentMegabytes();
        std::printf(
            "resident growth over 1000 moves between chunks 10 and 11 of surah 2: %+.1f MB (%.1f -> %.1f MB; "
            "goal: none beyond noise)\n",
            end - start, start, end);
        benchutil::closeTopScreen(stack);
    }

    // The juz and hizb readers, part by part from start to end.
    std::vector<double> juzMoves, juzFloors, hizbMoves, hizbFloors;
    if (!readParts<readbyjuzz>(stack, false, quick ? 2 : 30, juzMoves, juzFloors) ||
        !readParts<readbyhizb>(stack, true, quick ? 4 : 60, hizbMoves, hizbFloors))
        return 1;
    printFigure("juz reader, move to the next chunk", juzMoves, juzFloors, "median / floor <= 1.25x");
    printFigure("hizb reader, move to the next chunk", hizbMoves, hizbFloors, "median / floor <= 1.25x");
    return 0;
}
