// The shipped verse store holds what the readers rely on: every surah and verse, chunks numbered
// from 0 without gaps, one printed page per chunk, and the chunk sizes that the juz and hizb
// tables are built on.
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QtTest>

// Reads the shipped store through the shared instance and checks its shape against fixed tables,
// not against the data manager's own answers.
class StoreSelfCheckTest : public QObject {
    Q_OBJECT

    testsupport::TempHome m_home;
    DataManagerHey *dm = nullptr;

private slots:
    void initTestCase() {
        dm = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(dm->putDBFiles());
    }

    void everySurahAndVerse() {
        // Verse counts of the 114 surahs.
        const QList<int> counts = {
            7,   286, 200, 176, 120, 165, 206, 75, 129, 109, 123, 111, 43, 52, 99, 128, 111, 110, 98,
            135, 112, 78,  118, 64,  77,  227, 93, 88,  69,  60,  34,  30, 73, 54, 45,  83,  182, 88,
            75,  85,  54,  53,  89,  59,  37,  35, 38,  29,  18,  45,  60, 49, 62, 55,  78,  96,  29,
            22,  24,  13,  14,  11,  11,  18,  12, 12,  30,  52,  52,  44, 28, 28, 20,  56,  40,  31,
            50,  40,  46,  42,  29,  19,  36,  25, 22,  17,  19,  26,  30, 20, 15, 21,  11,  8,   8,
            19,  5,   8,   8,   11,  11,  8,   3,  9,   5,   4,   7,   3,  6,  3,  5,   4,   5,   6};
        // Guards the literal table itself, since a dropped or extra count would shift every later
        // surah.
        QCOMPARE(counts.size(), 114);
        int records = 0;
        // Carried across all surahs, so the page number must never go back from one chunk to the
        // next, even at a surah boundary.
        int lastFontPage = 0;
        for (int surah = 1; surah <= 114; ++surah) {
            // For surah 2 the total is 286 even though record 0 also exists; the record count
            // below adds that one back.
            QCOMPARE(dm->getTotalAyatOfSurah(surah), counts[surah - 1]);
            const QMap<QString, QStringList> chunks = dm->getPageDeatils(surah);
            QVERIFY2(!chunks.isEmpty(), qPrintable(QString::number(surah)));
            QList<int> seen;
            // Walking every number below the map size and requiring each key means the keys are
            // exactly "0" up to size minus one.
            for (int chunk = 0; chunk < chunks.size(); ++chunk) {
                // Chunks are numbered from 0 without gaps...
                QVERIFY2(chunks.contains(QString::number(chunk)),
                         qPrintable(QStringLiteral("%1:%2").arg(surah).arg(chunk)));
                const QList<Ayah> ayahs = dm->fetchSpecificAyahs_withChunk(surah, chunk);
                QCOMPARE(ayahs.size(), chunks.value(QString::number(chunk)).size());
                // ...and all verses of one chunk stand on one printed page, in page order.
                const int fontPage = ayahs.first().fontPage().toInt();
                // 604 is the last printed page, and surah 114's last chunk must reach it below.
                QVERIFY(fontPage >= lastFontPage && fontPage >= 1 && fontPage <= 604);
                lastFontPage = fontPage;
                for (const Ayah &a : ayahs) {
                    QCOMPARE(a.fontPage().toInt(), fontPage);
                    seen << a.number();
                }
                records += ayahs.size();
            }
            // Verses are numbered from 1 (surah 2 from 0), each once.
            std::sort(seen.begin(), seen.end());
            // Surah 2 begins at its basmala record 0, so its expected size is 286 - 0 + 1 = 287,
            // while surah 1 needs 7 - 1 + 1 = 7.
            const int first = surah == 2 ? 0 : 1;
            QCOMPARE(seen.first(), first);
            QCOMPARE(seen.last(), counts[surah - 1]);
            QCOMPARE(seen.size(), counts[surah - 1] - first + 1);
        }
        // The 6236 verses plus surah 2's record 0.
        QCOMPARE(records, 6236 + 1);
        QCOMPARE(lastFontPage, 604);
    }

    // A zero in first, last or size skips that check, so a row such as 5:15 pins only the verse
    // where a table boundary falls.
    void chunksOfTheJuzAndHizbTables_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("first"); // 0: not checked
        QTest::addColumn<int>("last");  // 0: not checked
        QTest::addColumn<int>("size");  // 0: not checked
        QTest::newRow("2:10") << 2 << 10 << 77 << 83 << 7;
        QTest::newRow("3:2") << 3 << 2 << 16 << 22 << 7;
        QTest::newRow("5:6") << 5 << 6 << 24 << 31 << 8;
        QTest::newRow("5:15") << 5 << 15 << 0 << 82 << 0;
        QTest::newRow("9:5") << 9 << 5 << 32 << 36 << 5;
        QTest::newRow("10:4") << 10 << 4 << 26 << 33 << 8;
        QTest::newRow("11:10") << 11 << 10 << 82 << 88 << 7;
        QTest::newRow("15:0") << 15 << 0 << 1 << 0 << 0;
        QTest::newRow("27:5") << 27 << 5 << 56 << 63 << 8;
        QTest::newRow("29:5") << 29 << 5 << 0 << 45 << 0;
        QTest::newRow("36:1") << 36 << 1 << 13 << 27 << 15;
        // Chunks that the boundary tables cut at fixed positions.
        QTest::newRow("2:9") << 2 << 9 << 70 << 76 << 7;
        QTest::newRow("3:1") << 3 << 1 << 10 << 15 << 6;
        QTest::newRow("3:22") << 3 << 22 << 166 << 173 << 8;
        QTest::newRow("16:5") << 16 << 5 << 43 << 54 << 12;
        QTest::newRow("17:10") << 17 << 10 << 97 << 104 << 8;
        QTest::newRow("31:2") << 31 << 2 << 20 << 28 << 9;
        QTest::newRow("37:5") << 37 << 5 << 127 << 153 << 27;
        QTest::newRow("43:2") << 43 << 2 << 23 << 33 << 11;
        QTest::newRow("48:2") << 48 << 2 << 16 << 23 << 8;
    }
    // Each row must name a chunk that exists. Its non-zero columns then pin the chunk's edges and
    // size.
    void chunksOfTheJuzAndHizbTables() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, size);
        const QList<Ayah> ayahs = dm->fetchSpecificAyahs_withChunk(surah, chunk);
        QVERIFY(!ayahs.isEmpty());
        if (first)
            QCOMPARE(ayahs.first().number(), first);
        if (last)
            QCOMPARE(ayahs.last().number(), last);
        if (size)
            QCOMPARE(ayahs.size(), size);
    }
};

QTEST_GUILESS_MAIN(StoreSelfCheckTest)
#include "tst_storeselfcheck.moc"
