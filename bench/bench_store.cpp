// Prints the verse store's figures: opening it and fetching every chunk of every surah
// (microseconds per fetchSpecificAyahs_withChunk), every chunk of every juz and hizb and each
// part's start, loading the page table "Quran.plist", and getAyahNames. Each figure is the
// median of repeated runs. Beside the chunk fetch stands its floor, measured in the same run: the
// same chunk's rows read with one prepared SQL statement straight from SQLite, and the ratio to it.
//   build/bench/bench_store [rounds]
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "store/DataManagerHey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

// Takes a copy, so the caller's order is kept. An even count takes the upper middle, e.g.
// {3,1,4,2} sorts to {1,2,3,4} and returns 3. An empty vector gives 0.
static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument (atoi gives 0) becomes 1 round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir documents;
    platform::Paths::setDocumentsDirectory(documents.path());
    // The SQLite write-ahead log and shared-memory files are copied with the database, since rows
    // may still sit in the WAL rather than the main file. QFile::copy leaves a missing file
    // uncopied without stopping the run.
    for (const char *name : {"QuranAyah.sqlite", "QuranAyah.sqlite-shm", "QuranAyah.sqlite-wal"})
        QFile::copy(platform::Paths::bundleResource(QLatin1String(name)), documents.path() + "/" + name);

    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    QElapsedTimer timer;
    timer.start();
    // The call that opens the store, timed alone.
    dm->managedObjectContext();
    std::printf("open the store: %.2f ms\n", timer.nsecsElapsed() / 1e6);

    // The floor's own connection, read-only as the store's.
    QSqlDatabase floorDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
    // A separately named connection, so the floor's statements never share the store's default
    // connection.
    floorDb.setDatabaseName(documents.path() + QStringLiteral("/QuranAyah.sqlite"));
    floorDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    floorDb.open();
    QSqlQuery floor(floorDb);
    // Forward-only lets QSqlQuery step through rows without keeping earlier ones.
    floor.setForwardOnly(true);
    floor.prepare(QStringLiteral("SELECT pk, iD, ayahSurahNumber, page, fontPage, text, surah FROM Ayah "
                                 "WHERE surah = ? AND page = ? ORDER BY CAST(iD AS INTEGER)"));

    std::vector<double> perFetch, perFloor;
    int calls = 0;
    timer.restart();
    // The first count is timed apart from the others so that the surah table's first read stays
    // out of the per-surah medians below.
    dm->getTotalAyatOfSurah(1);
    std::printf("first count of a surah's verses (reads the surah table): %.2f ms\n",
                timer.nsecsElapsed() / 1e6);
    for (int round = 0; round < rounds; ++round) {
        for (int surah = 1; surah <= 114; ++surah) {
            // Chunks are walked from 0 until the store reports none left after the one just
            // fetched. The chunk number is bound as the floor's page value, as text.
            for (int chunk = 0;; ++chunk) {
                timer.restart();
                const QList<Ayah> ayahs = dm->fetchSpecificAyahs_withChunk(surah, chunk);
                perFetch.push_back(timer.nsecsElapsed() / 1e3);
                ++calls;
                // Read before the floor query runs, straight after the fetch that set it.
                const bool more = dm->chunkAvailable;
                timer.restart();
                floor.bindValue(0, surah);
                floor.bindValue(1, QString::number(chunk));
                floor.exec();
                int rows = 0;
                while (floor.next()) {
                    // Every column's value is read so the floor pays for fetching all seven, as
                    // building each Ayah does.
                    for (int column = 0; column < 7; ++column)
                        floor.value(column);
                    ++rows;
                }
                // Releases the statement's result so the next exec with new bindings starts from a
                // finished statement.
                floor.finish();
                perFloor.push_back(timer.nsecsElapsed() / 1e3);
                // A row-count mismatch means the ratio compares unequal work, so it is reported.
                if (rows != ayahs.size())
                    std::printf("surah %d chunk %d: %d verses, the floor read %d\n", surah, chunk,
                                int(ayahs.size()), rows);
                // The last chunk is still timed and checked before the loop leaves.
                if (!more)
                    break;
            }
        }
    }
    std::printf(
        "fetchSpecificAyahs_withChunk: median %.1f us over %d calls; floor (one prepared SELECT) median "
        "%.1f us; ratio %.2fx (goal <= 50 us)\n",
        median(perFetch), calls, median(perFloor),
        median(perFloor) > 0 ? median(perFetch) / median(perFloor) : 0);

    std::vector<double> perCount;
    for (int round = 0; round < rounds; ++round) {
        for (int surah = 1; surah <= 114; ++surah) {
            timer.restart();
            // The timing covers both calls together.
            const int chunks = int(dm->getPageDeatils(surah).size());
            const int verses = dm->getTotalAyatOfSurah(surah);
            perCount.push_back(timer.nsecsElapsed() / 1e3);
            // Flags a surah with no chunks or no verses.
            if (chunks < 1 || verses < 1)
                std::printf("surah %d: %d chunks, %d verses\n", surah, chunks, verses);
        }
    }
    std::printf("getPageDeatils and getTotalAyatOfSurah of a surah: median %.1f us\n", median(perCount));

    // Every chunk of every juz and hizb, read from its start as the readers read it.
    for (const bool juz : {true, false}) {
        std::vector<double> perChunk, perStart;
        calls = 0;
        const int parts = juz ? 30 : 60;
        for (int round = 0; round < rounds; ++round) {
            for (int part = 1; part <= parts; ++part) {
                timer.restart();
                const PartStart start = juz ? dm->juzStart(part) : dm->hizbStart(part);
                perStart.push_back(timer.nsecsElapsed() / 1e3);
                // The store's SelectedSurah is kept at the surah being read: it is set here from
                // the part's start and advanced below when a surah's chunks run out.
                dm->SelectedSurah = start.surah;
                int chunk = start.chunk;
                // budget counts the part's verses still to read. With a budget of 10 and chunks of
                // 7 and 5, it goes 10, then 3, then -2, and the loop ends.
                for (int budget = start.budget; budget > 0;) {
                    timer.restart();
                    const PartChunk served = juz ? dm->fetchSpecificAyahsjuzz_withChunk(part, chunk)
                                                 : dm->fetchSpecificAyahshizb_withChunk(part, chunk);
                    perChunk.push_back(timer.nsecsElapsed() / 1e3);
                    ++calls;
                    // An empty chunk with no more to come would leave the budget unchanged and the
                    // loop spinning, so it stops here, as a refusal does.
                    if (served.refused || (served.isEmpty() && !dm->chunkAvailable)) {
                        std::printf("%s %d stopped early\n", juz ? "juz" : "hizb", part);
                        break;
                    }
                    budget -= int(served.size());
                    // Moves on to the next chunk in the same surah, or to chunk 0 of the next
                    // surah.
                    if (dm->chunkAvailable) {
                        ++chunk;
                    } else {
                        ++dm->SelectedSurah;
                        chunk = 0;
                    }
                }
            }
        }
        std::printf("%s: median %.1f us over %d calls (goal <= 200 us)\n",
                    juz ? "fetchSpecificAyahsjuzz_withChunk" : "fetchSpecificAyahshizb_withChunk",
                    median(perChunk), calls);
        // perStart is never empty here, since rounds is at least 1 and parts at least 30.
        std::printf("%s: median %.2f ms, longest %.2f ms\n", juz ? "juzStart" : "hizbStart",
                    median(perStart) / 1e3, *std::max_element(perStart.begin(), perStart.end()) / 1e3);
    }

    std::vector<double> plist;
    const QString plistPath = platform::Paths::bundleResource(QStringLiteral("Quran.plist"));
    for (int i = 0; i < rounds * 4; ++i) {
        timer.restart();
        const QVariant root = platform::PropertyList::read(plistPath);
        plist.push_back(timer.nsecsElapsed() / 1e6);
        // Checks that the loaded root's "Ayat" list has 604 entries, one per page.
        if (root.toMap().value(QStringLiteral("Ayat")).toList().size() != 604)
            std::printf("Quran.plist did not load\n");
    }
    std::printf("load Quran.plist: median %.2f ms (goal <= 15 ms)\n", median(plist));

    std::vector<double> names;
    for (int i = 0; i < rounds * 20; ++i) {
        timer.restart();
        const QStringList list = dm->getAyahNames();
        names.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("getAyahNames: median %.3f ms (goal <= 2 ms)\n", median(names));
    return 0;
}
