// The juz and hizb readers' moves without a window, over the data manager's real chunk assembly:
// the budget, the ends of a part, the day count made once and taken back once.
#include "readers/PartMoves.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QHash>
#include <QtTest>

namespace {

DataManagerHey *dm() {
    return DataManagerHey::DataManagerSharedInstance();
}

struct Juz {
    QHash<int, int> lastChunk; // SurahLastChunk, kept here
    PartMoves moves{[](int part, int surah, int chunk) {
                        dm()->SelectedSurah = surah;
                        const PartChunk served = dm()->fetchSpecificAyahsjuzz_withChunk(part, chunk);
                        return ServedChunk{served.refused, served.ayahs, dm()->chunkAvailable};
                    },
                    [this](int surah) { return lastChunk.value(surah); },
                    [this](int surah, int chunk) { lastChunk.insert(surah, chunk); }};

    void open(int juz, int extraBudget = 0) {
        const PartStart start = dm()->juzStart(juz);
        moves.open(juz, start.surah, start.chunk, start.budget + extraBudget,
                   {start.lastSurah, start.lastVerse});
    }
};

} // namespace

class TstPartMoves : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;

private slots:
    void initTestCase() { home = std::make_unique<readertest::Home>(); }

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

    // Backward from a surah's first chunk goes to the chunk last reached in the previous surah.
    void backIntoThePreviousSurahAtItsLastChunkReached() {
        Juz juz;
        juz.open(16); // 18:75, chunk 9 of surah 18, on into surah 19
        while (juz.moves.position().surah == 18)
            QVERIFY(juz.moves.forward().moved);
        const int lastOf18 = juz.lastChunk.value(18);
        QVERIFY(lastOf18 > 9);
        const int budget = juz.moves.count();
        const int shown = int(juz.moves.shown().size());
        QVERIFY(juz.moves.backward().moved);
        QCOMPARE(juz.moves.position(), (ChunkPosition{18, lastOf18}));
        QCOMPARE(juz.moves.count(), budget + shown);
    }
};

QTEST_MAIN(TstPartMoves)
#include "tst_partmoves.moc"
