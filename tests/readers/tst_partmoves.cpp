// The juz and hizb readers' moves without a window, over the data manager's real chunk assembly:
// the budget, the ends of a part, the day count made once and taken back once.
#include "platform/Preferences.h"
#include "readers/PartMoves.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QHash>
#include <QtTest>

namespace {

DataManagerHey *dm() {
    return DataManagerHey::DataManagerSharedInstance();
}

// A juz or hizb read through the data manager's chunk assembly; `SurahLastChunk` is written into
// the real preference store, as the readers write it.
struct Reading {
    bool hizb = false;
    PartMoves moves{[this](int part, int surah, int chunk) {
                        dm()->SelectedSurah = surah;
                        const PartChunk served = hizb ? dm()->fetchSpecificAyahshizb_withChunk(part, chunk)
                                                      : dm()->fetchSpecificAyahsjuzz_withChunk(part, chunk);
                        return ServedChunk{served.refused, served.ayahs, dm()->chunkAvailable};
                    },
                    [](int surah) { return int(dm()->getPageDeatils(surah).size()); },
                    [](int surah, int chunk) {
                        platform::Preferences::standard().setInteger(QString::number(surah), chunk);
                    }};

    explicit Reading(bool isHizb = false) : hizb(isHizb) {}
    PartStart start(int part) const { return hizb ? dm()->hizbStart(part) : dm()->juzStart(part); }
    void open(int part, int extraBudget = 0) {
        const PartStart first = start(part);
        moves.open(part, first.surah, first.chunk, first.budget + extraBudget,
                   {first.lastSurah, first.lastVerse});
    }
};

struct Juz : Reading {
    Juz() : Reading(false) {}
};

// What the reader shows at one place of a reading: where, which verses, and the budget left.
struct Shown {
    ChunkPosition at;
    QList<int> verses;
    int count = 0;
    bool operator==(const Shown &) const = default;
};

Shown shownBy(const PartMoves &moves) {
    Shown shown{moves.position(), {}, moves.count()};
    for (const Ayah &ayah : moves.shown())
        shown.verses << ayah.number();
    return shown;
}

QString describe(const Shown &shown) {
    QStringList verses;
    for (int verse : shown.verses)
        verses << QString::number(verse);
    return QStringLiteral("%1:%2 [%3] budget %4")
        .arg(shown.at.surah)
        .arg(shown.at.chunk)
        .arg(verses.join(QLatin1Char(',')))
        .arg(shown.count);
}

// Chunks that no reading of the part may have reached: every surah's `SurahLastChunk` written
// into the preference file, as an earlier launch may have left it.
void storeStaleLastChunks() {
    platform::Preferences file(platform::Preferences::standard().filePath());
    for (int surah = 1; surah <= 114; ++surah)
        file.setInteger(QString::number(surah), surah % 3 == 0 ? 0 : surah % 3 == 1 ? 999 : 2);
    QVERIFY(file.synchronize());
    platform::Preferences::resetStandard();
    QCOMPARE(platform::Preferences::standard().integer(QStringLiteral("41")), 2);
}

} // namespace

class TstPartMoves : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;

private slots:
    void initTestCase() { home = std::make_unique<readertest::Home>(); }
    void init() { home->reset(); }

    // On the first chunk a backward move changes nothing: the chunk stays shown, the budget
    // stays, and nothing is taken back that was never counted.
    void backwardOnTheFirstChunkIsRefused() {
        Juz juz;
        juz.open(7);
        QCOMPARE(juz.moves.position(), (ChunkPosition{5, 16}));
        QCOMPARE(juz.moves.shown().first().number(), 82);
        const QList<Ayah> shown = juz.moves.shown();
        const int budget = juz.moves.count();
        for (int i = 0; i < 3; ++i) {
            const PartMove move = juz.moves.backward();
            QVERIFY(!move.moved);
            QCOMPARE(move.counter, PartMove::Counter::None);
            QCOMPARE(juz.moves.shown().size(), shown.size());
            QCOMPARE(juz.moves.count(), budget);
        }
    }

    // Read to its end, a juz counts once however often it is pushed on; back to its start it is
    // taken back once; read again, it counts again once.
    void countedOnceAndTakenBackOnce() {
        Juz juz;
        juz.open(29);
        int counts = 0, uncounts = 0, moves = 0;
        for (int i = 0; i < 60; ++i) {
            const PartMove move = juz.moves.forward();
            moves += move.moved;
            counts += move.counter == PartMove::Counter::Count;
        }
        QCOMPARE(juz.moves.count(), 0);
        QCOMPARE(counts, 1);
        QVERIFY(juz.moves.counted());
        for (int i = 0; i < moves + 5; ++i)
            uncounts += juz.moves.backward().counter == PartMove::Counter::Uncount;
        QCOMPARE(uncounts, 1);
        QCOMPARE(juz.moves.position(), (ChunkPosition{67, 0}));
        QCOMPARE(juz.moves.count(), juz.moves.entryBudget() - int(juz.moves.shown().size()));
        counts = 0;
        for (int i = 0; i < 60; ++i)
            counts += juz.moves.forward().counter == PartMove::Counter::Count;
        QCOMPARE(counts, 1);
    }

    // With more budget than the juz holds the reading still ends on the juz's last chunk: into a
    // refused surah (juz 26 before surah 51's second half) or past the last verse (juz 2 at 2:252).
    void theEndIsTheLastVerse_data() {
        QTest::addColumn<int>("juz");
        QTest::newRow("juz 2") << 2;
        QTest::newRow("juz 26") << 26;
        QTest::newRow("juz 30, the end of the book") << 30;
    }
    void theEndIsTheLastVerse() {
        QFETCH(int, juz);
        Juz reading;
        reading.open(juz, 40);
        while (reading.moves.forward().moved) {
        }
        const PartStart start = dm()->juzStart(juz);
        QCOMPARE(reading.moves.position().surah, start.lastSurah);
        QCOMPARE(reading.moves.shown().last().number(), start.lastVerse);
        QCOMPARE(reading.moves.count(), 40);
        const ChunkPosition last = reading.moves.position();
        QCOMPARE(reading.moves.forward().counter, PartMove::Counter::None); // the budget is not used up
        QCOMPARE(reading.moves.position(), last);
    }

    // Backward from a surah's first chunk goes to the previous surah's last chunk, whatever
    // chunk of it was last reached or stored.
    void backIntoThePreviousSurahAtItsLastChunk() {
        Juz juz;
        juz.open(16); // 18:75, chunk 9 of surah 18, on into surah 19
        while (juz.moves.position().surah == 18)
            QVERIFY(juz.moves.forward().moved);
        const int lastOf18 = int(dm()->getPageDeatils(18).size()) - 1;
        QVERIFY(lastOf18 > 9);
        const int budget = juz.moves.count();
        const int shown = int(juz.moves.shown().size());
        QVERIFY(juz.moves.backward().moved);
        QCOMPARE(juz.moves.position(), (ChunkPosition{18, lastOf18}));
        QCOMPARE(juz.moves.count(), budget + shown);
    }

    // Every juz and hizb read forward from its first chunk to its last, then backward to its
    // first: each backward step shows exactly what the forward walk showed there (surah, chunk,
    // verses and budget), the budget is never negative and the part ends at its last verse with
    // nothing left. Parts that begin on a surah's last chunk (juz 25, hizb 49 at 41:5) are the
    // ones a backward move into that surah used to get wrong. Stale `SurahLastChunk` values in
    // the preference file change nothing.
    void backwardRetracesTheForwardWalk_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("stale");
        for (bool stale : {false, true}) {
            const char *stored = stale ? ", stale last chunks stored" : "";
            for (int juz = 1; juz <= 30; ++juz)
                QTest::addRow("juz %d%s", juz, stored) << false << juz << stale;
            for (int hizb = 1; hizb <= 60; ++hizb)
                QTest::addRow("hizb %d%s", hizb, stored) << true << hizb << stale;
        }
    }
    void backwardRetracesTheForwardWalk() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        QFETCH(bool, stale);
        if (stale)
            storeStaleLastChunks();
        Reading reading(hizb);
        reading.open(part);
        const PartStart start = reading.start(part);
        QList<Shown> walk{shownBy(reading.moves)};
        while (reading.moves.forward().moved) {
            walk << shownBy(reading.moves);
            QVERIFY2(walk.last().count >= 0, qPrintable(describe(walk.last())));
        }
        QVERIFY(walk.size() > 1);
        QCOMPARE(walk.last().at.surah, start.lastSurah);
        QCOMPARE(walk.last().verses.last(), start.lastVerse);
        QCOMPARE(walk.last().count, 0);
        for (qsizetype i = walk.size() - 2; i >= 0; --i) {
            QVERIFY2(reading.moves.backward().moved, qPrintable(describe(walk.at(i + 1))));
            const Shown back = shownBy(reading.moves);
            QVERIFY2(back == walk.at(i), qPrintable(QStringLiteral("step %1: back at %2, forward was %3")
                                                        .arg(i)
                                                        .arg(describe(back), describe(walk.at(i)))));
        }
        // The first chunk holds: no step back out of the part.
        QVERIFY(!reading.moves.backward().moved);
        QCOMPARE(shownBy(reading.moves), walk.first());
        // Read again from there, the same walk.
        if (stale)
            return;
        for (qsizetype i = 1; i < walk.size(); ++i) {
            QVERIFY(reading.moves.forward().moved);
            QCOMPARE(shownBy(reading.moves), walk.at(i));
        }
    }
};

QTEST_MAIN(TstPartMoves)
#include "tst_partmoves.moc"
