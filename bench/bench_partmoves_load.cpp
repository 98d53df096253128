// A juz or hizb move while another program keeps the disk busy: every forward move through all
// 30 juz and all 60 hizb (with the chunk load it runs at once or defers), first on a quiet disk,
// then while a thread writes and syncs a large file beside the documents folder. Prints the
// median and 99th percentile of each, and the loaded 99th percentile as a ratio to the quiet one
// (goal: at most 2). Then how long the reading place stored by the last move takes to reach the
// preference file with nobody asking (goal: about a second).
//   build/bench/bench_partmoves_load [--fonts DIR]
#include "bench/BenchUtil.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "platform/ViewController.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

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

// Every forward move of every part, its own work and the chunk load it deferred (not the wait).
template <typename Reader>
bool readParts(platform::NavigationController &stack, bool hizb, std::vector<double> &moves) {
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    for (int part = 1; part <= (hizb ? 60 : 30); ++part) {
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
            if (reader->isLoadPending()) {
                waitForDeferredLoad(reader);
                ms += reader->lastLoadMs;
            }
            if (reader->surahtapped == surah && reader->swipeValue == chunk) {
                std::fprintf(stderr, "%s %d: no move from surah %d chunk %d\n", hizb ? "hizb" : "juz", part,
                             surah, chunk);
                return false;
            }
            moves.push_back(ms);
        }
        benchutil::closeTopScreen(stack);
    }
    return true;
}

bool allMoves(platform::NavigationController &stack, std::vector<double> &moves) {
    return readParts<readbyjuzz>(stack, false, moves) && readParts<readbyhizb>(stack, true, moves);
}

// Writes 8 MB blocks into a file and syncs it after each, until stopped.
class DiskLoad {
public:
    explicit DiskLoad(const QString &path) : m_path(path) {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~DiskLoad() {
        m_stop = true;
        m_thread->wait();
        ::unlink(QFile::encodeName(m_path).constData());
    }
    qint64 megabytes() const { return m_written / (1024 * 1024); }

private:
    void run() {
        const QByteArray block(8 * 1024 * 1024, 'x');
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return;
        qint64 inFile = 0;
        while (!m_stop) {
            if (::write(fd, block.constData(), size_t(block.size())) != block.size())
                break;
            ::fsync(fd);
            m_written += block.size();
            inFile += block.size();
            if (inFile >= 512LL * 1024 * 1024) { // keep the file from filling the disk
                if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
                    break;
                inFile = 0;
            }
        }
        ::close(fd);
    }

    QString m_path;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
};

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
    platform::NavigationController stack(new platform::ViewController);

    // Once through first, so that both runs find every page font registered and warm.
    std::vector<double> warm, quiet, loaded;
    if (!allMoves(stack, warm) || !allMoves(stack, quiet))
        return 1;
    qint64 written = 0;
    {
        DiskLoad load(documents.path() + QStringLiteral("/load.bin"));
        QThread::msleep(500); // the writer under way
        if (!allMoves(stack, loaded))
            return 1;
        written = load.megabytes();
    }
    const double quietP99 = benchutil::percentile(quiet, 0.99);
    const double loadedP99 = benchutil::percentile(loaded, 0.99);
    std::printf("juz and hizb moves, quiet disk: median %.2f ms, 99th percentile %.2f ms over %zu moves\n",
                benchutil::percentile(quiet, 0.5), quietP99, quiet.size());
    std::printf("juz and hizb moves, disk written and synced meanwhile (%lld MB): median %.2f ms, 99th "
                "percentile %.2f ms; 99th percentile x%.2f the quiet one (goal: <= 2)\n",
                written, benchutil::percentile(loaded, 0.5), loadedP99, loadedP99 / quietP99);

    // A move, then nobody asks: when does its reading place reach the file?
    platform::Preferences &defaults = platform::Preferences::standard();
    defaults.synchronize();
    const QString path = defaults.filePath();
    auto *reader = new Timed<readbyjuzz>;
    const PartStart start = DataManagerHey::DataManagerSharedInstance()->juzStart(7);
    reader->juzztapped = 7;
    reader->surahtapped = start.surah;
    DataManagerHey::DataManagerSharedInstance()->count = start.budget;
    stack.pushViewController(reader, false);
    // The earlier runs stored these places already: start from values no move stores.
    for (int surah = start.surah; surah <= std::min(114, start.surah + 1); ++surah)
        defaults.setInteger(QString::number(surah), -1);
    defaults.synchronize();
    reader->Swipe_Right();
    const QVariant expected = defaults.object(QString::number(reader->surahtapped));
    QElapsedTimer sinceMove;
    sinceMove.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const QVariant onDisk =
            platform::PropertyList::read(path).toMap().value(QString::number(reader->surahtapped));
        if ((onDisk == expected && expected.isValid()) || sinceMove.elapsed() > 10000)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    std::printf(
        "the reading place stored by a move is in the file %lld ms after the move (goal: about 1000)\n",
        sinceMove.elapsed());
    return 0;
}
