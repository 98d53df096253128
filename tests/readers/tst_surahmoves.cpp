// The surah reader's moves worked out without a window, with the chunk counts of the real store.
#include "readers/SurahMoves.h"
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QtTest>

// Checks the surah reader's move rules as plain values, with no window. Each case builds a
// SurahMoves over a chunk-count function backed by the store's page details. It then asks for a
// swipe, slider or table-of-contents move from a surah and chunk position and compares the fields
// of the SurahMove it gets back. initTestCase must run first, because it puts the store's database
// files in place under a temporary home. Registering the Counter enum as a metatype lets it serve
// as a data-driven column.
Q_DECLARE_METATYPE(SurahMove::Counter)

class TstSurahMoves : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempHome> home;

    // A surah's chunk count is the number of page-detail entries the shared store holds for it.
    // Every case builds its own SurahMoves from this function, so all of them read the same store.
    static SurahMoves storeMoves() {
        return SurahMoves([](int surah) {
            return int(DataManagerHey::DataManagerSharedInstance()->getPageDeatils(surah).size());
        });
    }

private slots:
    void initTestCase() {
        // The temporary home is kept for the whole run. It must exist before putDBFiles is called,
        // so the database files it copies land there.
        home = std::make_unique<testsupport::TempHome>();
        QVERIFY(DataManagerHey::DataManagerSharedInstance()->putDBFiles());
    }

    void chunkCountsOfTheStore() {
        const SurahMoves moves = storeMoves();
        QCOMPARE(moves.chunkCount(1), 1);
        QCOMPARE(moves.chunkCount(2), 48);
        QCOMPARE(moves.chunkCount(32), 3);
        QCOMPARE(moves.chunkCount(114), 1);
        // Surah numbers just outside 1 to 114 are expected to give zero chunks rather than an
        // error.
        QCOMPARE(moves.chunkCount(0), 0);
        QCOMPARE(moves.chunkCount(115), 0);
    }

    void swipes_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("toSurah");
        QTest::addColumn<int>("toChunk");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<SurahMove::Counter>("counter");
        QTest::addColumn<int>("unit");
        using C = SurahMove::Counter;
        // Each row gives the direction, the starting surah and chunk, whether it moved, where it
        // went, whether the chunk loads at once, whether an overlay shows, the day-counter action
        // and the surah that action applies to. Surah 32 has three chunks, so going forward from 0
        // to 1 stays inside it.
        QTest::newRow("32:0 forward") << true << 32 << 0 << true << 32 << 1 << true << true << C::None << 0;
        QTest::newRow("32:1 forward reaches the last chunk and counts")
            << true << 32 << 1 << true << 32 << 2 << true << true << C::Count << 32;
        QTest::newRow("32:2 forward opens surah 33")
            << true << 32 << 2 << true << 33 << 0 << false << true << C::None << 0;
        QTest::newRow("113 forward into one-chunk 114 counts it")
            << true << 113 << 0 << true << 114 << 0 << false << true << C::Count << 114;
        QTest::newRow("114 forward stays")
            << true << 114 << 0 << false << 114 << 0 << false << false << C::None << 0;
        // Chunk 40 lies beyond surah 18's chunks, as a saved position from elsewhere could.
        // Forward treats it as past the end and opens surah 19 at chunk 0.
        QTest::newRow("a saved chunk past the end goes on to the next surah")
            << true << 18 << 40 << true << 19 << 0 << false << true << C::None << 0;
        // Going backward across a surah lands on the earlier surah's first chunk, not its last. It
        // also takes back the count of surah 5, the surah being left.
        QTest::newRow("5:0 back opens 4 at its first chunk and uncounts 5")
            << false << 5 << 0 << true << 4 << 0 << false << false << C::Uncount << 5;
        QTest::newRow("2:1 back") << false << 2 << 1 << true << 2 << 0 << false << true << C::None << 0;
        QTest::newRow("1 back stays") << false << 1 << 0 << false << 1 << 0 << false << false << C::None << 0;
    }
    void swipes() {
        QFETCH(bool, forward);
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(bool, moved);
        QFETCH(int, toSurah);
        QFETCH(int, toChunk);
        QFETCH(bool, atOnce);
        QFETCH(bool, overlay);
        QFETCH(SurahMove::Counter, counter);
        QFETCH(int, unit);
        const SurahMoves moves = storeMoves();
        const SurahMove move = forward ? moves.forward({surah, chunk}) : moves.backward({surah, chunk});
        QCOMPARE(move.moved, moved);
        QCOMPARE(move.to, (ChunkPosition{toSurah, toChunk}));
        // surahChanged has no column of its own. It must be true exactly when the target surah
        // differs from the start, so in rows that stay put it must be false.
        QCOMPARE(move.surahChanged, toSurah != surah);
        QCOMPARE(move.loadAtOnce, atOnce);
        QCOMPARE(move.showOverlay, overlay);
        QCOMPARE(move.counter, counter);
        // counterUnit is compared only when a count or uncount happens. With Counter::None the 0
        // in the row is never checked.
        if (counter != SurahMove::Counter::None)
            QCOMPARE(move.counterUnit, unit);
    }

    // What an earlier fetch left in the shared state does not decide the next move.
    void nextChunkComesFromTheChunkCount() {
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        // This fetch leaves chunkAvailable set. Surah 1 has a single chunk, so going forward from
        // it must still open surah 2 at chunk 0.
        dm->fetchSpecificAyahs_withChunk(2, 0);
        QVERIFY(dm->chunkAvailable);
        const SurahMove move = storeMoves().forward({1, 0});
        QCOMPARE(move.to, (ChunkPosition{2, 0}));
    }

    void slider_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("toSurah");
        QTest::addColumn<int>("toChunk");
        // Surah 31 has four chunks: the slider runs from 0 to 5.
        QTest::newRow("0 opens the previous surah") << 31 << 2 << 0.0 << 30 << 0;
        // The value is taken down to a whole position, and positions 1 to n are chunks 0 to n-1.
        // So 0.9 falls on 0 (the previous surah), 3.0 gives chunk 2, and 2.9 lands on position 2,
        // which is chunk 1.
        QTest::newRow("0.9 is still 0") << 31 << 2 << 0.9 << 30 << 0;
        QTest::newRow("n+1 opens the next surah") << 31 << 2 << 5.0 << 32 << 0;
        QTest::newRow("3 is chunk 2") << 31 << 0 << 3.0 << 31 << 2;
        QTest::newRow("2.9 is chunk 1") << 31 << 3 << 2.9 << 31 << 1;
        QTest::newRow("0 on surah 1 stays") << 1 << 0 << 0.0 << 1 << 0;
        // Surah 114 has one chunk, so its slider tops out at 2. At either end of the book the
        // position stays, yet the move is still reported as made.
        QTest::newRow("n+1 on surah 114 stays") << 114 << 0 << 2.0 << 114 << 0;
        // Values outside the range act like the nearest end: -3 behaves as 0 and 99 as n+1.
        QTest::newRow("below the range") << 31 << 1 << -3.0 << 30 << 0;
        QTest::newRow("above the range") << 31 << 1 << 99.0 << 32 << 0;
    }
    void slider() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(double, value);
        QFETCH(int, toSurah);
        QFETCH(int, toChunk);
        const SurahMove move = storeMoves().slider({surah, chunk}, value);
        QVERIFY(move.moved); // the chunk is loaded again even where it stays
        QCOMPARE(move.to, (ChunkPosition{toSurah, toChunk}));
        QCOMPARE(move.surahChanged, toSurah != surah);
        // Unlike swipes, slider moves never load at once, show no overlay and leave the day
        // counter untouched.
        QVERIFY(!move.loadAtOnce);
        QVERIFY(!move.showOverlay);
        QCOMPARE(move.counter, SurahMove::Counter::None);
    }

    void tableOfContents() {
        const SurahMoves moves = storeMoves();
        // Choosing a surah opens it at chunk 0 whatever chunk was being read, and does not touch
        // the counter. Since 0 and 115 are not surahs, choosing them moves nothing.
        QCOMPARE(moves.choose({36, 3}, 1).to, (ChunkPosition{1, 0}));
        QCOMPARE(moves.choose({36, 3}, 1).counter, SurahMove::Counter::None);
        QVERIFY(!moves.choose({36, 3}, 0).moved);
        QVERIFY(!moves.choose({36, 3}, 115).moved);
    }
};

// Only a core application object is built, since no case makes a widget.
QTEST_GUILESS_MAIN(TstSurahMoves)
#include "tst_surahmoves.moc"
