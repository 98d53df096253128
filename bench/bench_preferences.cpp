// The preference store with huge stored values: 10,000 saved verses, one saved name of 20 million
// characters, a million plan days. Prints the launch-side costs beside the same steps on an
// everyday file measured in the same run (the floor), with their ratio to it: what the main
// thread spends on the launch's read (it is read on a worker) and on a change (written later on a
// worker), the read and the write themselves on the worker, the saved-verse list, a day count and
// the grid's plan days. Then a file that is not a property list at all, 200 MB of it, refused (and
// moved aside) as the store opens it, beside a 1 kB one (the floor).
#include "bench/BenchUtil.h"
#include "plan/DaySchedule.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "readers/DailyReadCounter.h"
#include "readers/NamedBookmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using platform::Preferences;

namespace {

double medianMs(int rounds, const std::function<void()> &step) {
    std::vector<double> figures;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        figures.push_back(timer.nsecsElapsed() / 1e6);
    }
    return benchutil::percentile(figures, 0.5);
}

QVariantMap preferences(int bookmarks, qsizetype longName, int planDays) {
    QVariantList marked;
    for (int i = 0; i < bookmarks; ++i)
        marked << QVariantMap{{"surah", QString::number(i % 114 + 1)},
                              {"page", QString::number(i % 20)},
                              {"mName", QStringLiteral("Saved verse %1").arg(i)}};
    if (longName > 0)
        marked << QVariantMap{{"surah", "18"}, {"page", "3"}, {"mName", QString(longName, QChar(0x0643))}};
    QVariantList days;
    const QDateTime today = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < planDays; ++i)
        days << today.addSecs(qint64(i - planDays / 2) * 86400);
    return {{"marked", marked}, {"Alldates", days},       {"schedularset", "1"},
            {"target", "2"},    {"progress", qint64(12)}, {"FontSize", 30}};
}

struct Figures {
    double launchMain, read, saveMain, write, list, count, planDays, fileMb;
};

Figures measure(const QString &path, const QVariantMap &content, int rounds) {
    platform::PropertyList::write(path, content);
    Figures f{};
    f.fileMb = QFileInfo(path).size() / 1048576.0;
    f.read = medianMs(rounds, [&] { Preferences p(path); });
    std::vector<std::unique_ptr<Preferences>> opened;
    f.launchMain = medianMs(rounds, [&] {
        opened.push_back(std::make_unique<Preferences>(path, Preferences::Load::InBackground));
    });
    opened.clear(); // each waits for its read
    Preferences p(path);
    qint64 n = 0;
    f.saveMain = medianMs(rounds, [&] {
        p.setInteger(QStringLiteral("count"), ++n);
        QCoreApplication::processEvents(); // what the change's timer costs the loop
    });
    f.write = medianMs(rounds, [&] {
        p.setInteger(QStringLiteral("count"), ++n);
        p.synchronize();
    });
    f.list = medianMs(rounds, [&] { NamedBookmarks(&p).list(); });
    f.count = medianMs(rounds, [&] {
        DailyReadCounter counter(&p);
        counter.setuserdefaults(int(n++ % 114), QDateTime::currentDateTime());
    });
    f.planDays = medianMs(rounds, [&] { dayschedule::storedPlanDays(p); });
    return f;
}

// Opening a store on a file of junk of the given size: the time to the store ready (the file
// refused and moved aside) and the growth of peak memory meanwhile. The file is made once and
// moved back after each round.
struct Refusal {
    double ms, peakMb;
};

Refusal junkRefusal(const QString &folder, qint64 size, int rounds) {
    const QString path = folder + QStringLiteral("/junk.plist");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QRandomGenerator random(7);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 left = size; left > 0; left -= block.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            block[0] = 'j'; // never a property list's first bytes
            file.write(block.constData(), std::min<qint64>(left, block.size()));
        }
    }
    std::vector<double> times;
    double peak = 0;
    for (int i = 0; i < rounds; ++i) {
        // The peak is counted from here (Linux resets it on "5").
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        clear.close();
        const double before = benchutil::residentMegabytes();
        QElapsedTimer timer;
        timer.start();
        {
            Preferences p(path);
            p.keys();
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        peak = std::max(peak, benchutil::peakResidentMegabytes() - before);
        const QStringList aside =
            QDir(folder).entryList({QStringLiteral("junk.plist.unreadable-*")}, QDir::Files);
        if (aside.size() != 1 || !QFile::rename(folder + QLatin1Char('/') + aside.first(), path)) {
            std::printf("the junk file was not moved aside\n");
            break;
        }
    }
    QFile::remove(path);
    return {benchutil::percentile(times, 0.5), peak};
}

void storedValues(const QTemporaryDir &dir, int rounds) {
    const Figures floor = measure(dir.filePath("small.plist"), preferences(20, 0, 7), rounds);
    struct Case {
        const char *name;
        QVariantMap content;
    };
    const Case cases[] = {{"10,000 saved verses", preferences(10000, 0, 7)},
                          {"a name of 20 million characters", preferences(20, 20000000, 7)},
                          {"a million plan days", preferences(20, 0, 1000000)}};
    std::printf("floor (20 saved verses, 7 plan days): main thread: launch read %.3f ms, change %.3f ms; "
                "worker: read %.2f ms, write %.2f ms; list %.3f ms, count %.3f ms, plan days %.3f ms\n",
                floor.launchMain, floor.saveMain, floor.read, floor.write, floor.list, floor.count,
                floor.planDays);
    for (const Case &c : cases) {
        const Figures f = measure(dir.filePath("big.plist"), c.content, rounds);
        std::printf("%s (%.1f MB file): main thread: launch read %.3f ms (x%.1f), change %.3f ms (x%.1f), "
                    "saved-verse list %.2f ms (x%.0f), day count %.2f ms (x%.0f), grid's plan days %.2f ms "
                    "(x%.0f); goal: each under 100 ms. Worker: read %.1f ms (x%.0f), write %.1f ms (x%.0f)\n",
                    c.name, f.fileMb, f.launchMain, f.launchMain / floor.launchMain, f.saveMain,
                    f.saveMain / floor.saveMain, f.list, f.list / floor.list, f.count, f.count / floor.count,
                    f.planDays, f.planDays / floor.planDays, f.read, f.read / floor.read, f.write,
                    f.write / floor.write);
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rounds = 5;
    bool junkOnly = false; // --only junk
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--only") == 0 && i + 1 < argc)
            junkOnly = qstrcmp(argv[++i], "junk") == 0;
        else
            rounds = std::max(1, atoi(argv[i]));
    }
    QTemporaryDir dir;
    const double before = benchutil::residentMegabytes();
    if (!junkOnly)
        storedValues(dir, rounds);
    const Refusal smallJunk = junkRefusal(dir.path(), 1024, rounds);
    const Refusal bigJunk = junkRefusal(dir.path(), 200LL * 1024 * 1024, rounds);
    std::printf("a file that is not a property list, refused and moved aside as the store opens it: "
                "1 kB (the floor) %.3f ms, peak memory +%.1f MB; 200 MB %.3f ms (x%.1f), peak memory "
                "+%.1f MB (goal: about the floor)\n",
                smallJunk.ms, smallJunk.peakMb, bigJunk.ms, bigJunk.ms / smallJunk.ms, bigJunk.peakMb);
    std::printf("resident memory: %.0f MB at start, %.0f MB at the end\n", before,
                benchutil::residentMegabytes());
    return 0;
}
