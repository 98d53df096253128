// Queries of the data manager on the shipped verse store.
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QtTest>

// Tests run in declaration order against one shared data manager over the store that initTestCase
// copies in, so state such as chunkAvailable carries over from one test to the next.
class QueriesTest : public QObject {
    Q_OBJECT

    testsupport::TempHome m_home;
    // Not owned: it points at the process-wide shared instance and is never deleted here.
    DataManagerHey *dm = nullptr;

    // Collects each verse's iD in the list's own order, so a comparison checks both which verses
    // came back and their order.
    static QStringList numbers(const QList<Ayah> &ayahs) {
        QStringList list;
        for (const Ayah &a : ayahs)
            list << a.iD();
        return list;
    }
    // Inclusive at both ends: range(1, 7) gives the seven strings "1" to "7", and a from greater
    // than to gives an empty list.
    static QStringList range(int from, int to) {
        QStringList list;
        for (int i = from; i <= to; ++i)
            list << QString::number(i);
        return list;
    }

private slots:
    void initTestCase() {
        dm = DataManagerHey::DataManagerSharedInstance();
        // Every query below reads the store that putDBFiles places in the documents folder, so the
        // whole test case stops if that copy fails.
        QVERIFY(dm->putDBFiles());
    }

    void sharedInstanceIsOne() {
        QCOMPARE(DataManagerHey::DataManagerSharedInstance(), dm);
        // Only putDBFiles has run so far, and the instance must still hold these starting values.
        QCOMPARE(dm->morning, 1);
        QCOMPARE(dm->SelectedSurah, 0);
        QVERIFY(dm->dictionary_appslist.isEmpty());
    }

    void surahNamesInOrder() {
        const QStringList names = dm->getAyahNames();
        QCOMPARE(names.size(), 114);
        QCOMPARE(names.first(), QStringLiteral("الفاتحة"));
        QCOMPARE(names.last(), QStringLiteral("الناس"));
        // Every slot holds a real name. In the fixture test, by contrast, a surah with no record
        // leaves "0" in its slot.
        QVERIFY(!names.contains(QStringLiteral("0")));
    }

    void surahNameFromNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << "1" << QStringLiteral("الفاتحة");
        QTest::newRow("last") << "114" << QStringLiteral("الناس");
        // There are 114 surahs, so 115 matches nothing.
        QTest::newRow("past the end") << "115"
                                      << "";
        // The number is matched as text, so "05" does not find surah 5.
        QTest::newRow("leading zero compares as text") << "05"
                                                       << "";
        QTest::newRow("empty") << ""
                               << "";
        // Strings shaped like SQL must be matched literally and so find no surah, rather than
        // widening what the query selects.
        QTest::newRow("quote injection finds nothing") << "1' OR '1'='1"
                                                       << "";
        QTest::newRow("operator injection finds nothing") << "1 OR 1=1"
                                                          << "";
    }
    void surahNameFromNumber() {
        QFETCH(QString, number);
        QFETCH(QString, name);
        const QString found = dm->getSurahNameFromNUmber(number);
        QCOMPARE(found, name);
        // A miss must come back as an empty string, not a null one.
        QVERIFY(!found.isNull());
    }

    void chunkVerses_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QStringList>("verses");
        QTest::addColumn<bool>("more");
        // Surah 2 is the one surah whose verses start at record 0, the basmala record, so its
        // first chunk spans 0 to 5.
        QTest::newRow("2:0 opens with the basmala record") << 2 << 0 << range(0, 5) << true;
        // Verses must be ordered by number, because a text ordering would put "10" before "9".
        QTest::newRow("2:1 numeric order across 9 and 10") << 2 << 1 << range(6, 16) << true;
        QTest::newRow("2:10") << 2 << 10 << range(77, 83) << true;
        QTest::newRow("1 has one chunk") << 1 << 0 << range(1, 7) << false;
        QTest::newRow("114 last chunk") << 114 << 0 << range(1, 6) << false;
        // Surah 2 has 48 chunks, numbered 0 to 47, so 48 is past the end.
        QTest::newRow("chunk past the end") << 2 << 48 << QStringList() << false;
        QTest::newRow("negative chunk") << 2 << -1 << QStringList() << false;
        QTest::newRow("no such surah") << 115 << 0 << QStringList() << false;
        QTest::newRow("surah 0") << 0 << 0 << QStringList() << false;
    }
    void chunkVerses() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(QStringList, verses);
        QFETCH(bool, more);
        // The flag is preset to the opposite of the expected answer, so the check below proves the
        // fetch wrote it rather than leaving an earlier value.
        dm->chunkAvailable = !more;
        const QList<Ayah> ayahs = dm->fetchSpecificAyahs_withChunk(surah, chunk);
        QCOMPARE(numbers(ayahs), verses);
        QCOMPARE(dm->chunkAvailable, more);
        for (const Ayah &a : ayahs) {
            QCOMPARE(a.ayahSurahNumber(), surah);
            // A verse's page field holds its chunk number within the surah, as text.
            QCOMPARE(a.page(), QString::number(chunk));
            QVERIFY(!a.text().isEmpty());
        }
    }

    void lastChunkOfSurah2() {
        const QMap<QString, QStringList> chunks = dm->getPageDeatils(2);
        QCOMPARE(chunks.size(), 48); // printed pages 2 to 49
        // Chunk 47 is the last of 48, so nothing follows it, while chunk 46 still has one chunk
        // after it.
        QVERIFY(!dm->fetchSpecificAyahs_withChunk(2, 47).isEmpty());
        QVERIFY(!dm->chunkAvailable);
        QVERIFY(!dm->fetchSpecificAyahs_withChunk(2, 46).isEmpty());
        QVERIFY(dm->chunkAvailable);
    }

    void pageDetails() {
        const QMap<QString, QStringList> chunks = dm->getPageDeatils(1);
        QCOMPARE(chunks.keys(), QStringList{"0"});
        QStringList verses = chunks.value("0");
        // The order of the map's lists is not part of what is checked. Sorting by toInt rather
        // than as text keeps the comparison numeric.
        std::sort(verses.begin(), verses.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(verses, range(1, 7));
        // A surah number out of range gives an empty map.
        QVERIFY(dm->getPageDeatils(115).isEmpty());
        QVERIFY(dm->getPageDeatils(0).isEmpty());
    }

    void verseRange_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("verses");
        QTest::newRow("3 from 92 to 200") << 3 << 92 << 200 << range(92, 200);
        // Surah 114 has six verses, so the range is cut off at 6 instead of reaching 50.
        QTest::newRow("past the last verse") << 114 << 5 << 50 << range(5, 6);
        // Starting from 0 includes surah 2's basmala record like any other verse.
        QTest::newRow("surah 2 from 0 keeps the basmala") << 2 << 0 << 2 << range(0, 2);
        QTest::newRow("empty range") << 3 << 10 << 9 << QStringList();
        QTest::newRow("no such surah") << 115 << 1 << 5 << QStringList();
    }
    void verseRange() {
        QFETCH(int, surah);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, verses);
        QCOMPARE(numbers(dm->fetchAyahofSurah_from_to(surah, from, to)), verses);
    }

    void totalVerses_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("total");
        QTest::newRow("1") << 1 << 7;
        // Surah 2 holds 287 records, numbered 0 to 286. The total leaves out record 0 and gives
        // 286.
        QTest::newRow("2 has one record more") << 2 << 286;
        QTest::newRow("3") << 3 << 200;
        QTest::newRow("114") << 114 << 6;
        QTest::newRow("115") << 115 << 0;
        QTest::newRow("0") << 0 << 0;
    }
    void totalVerses() {
        QFETCH(int, surah);
        QFETCH(int, total);
        QCOMPARE(dm->getTotalAyatOfSurah(surah), total);
    }

    // What the surah table answers from its one read equals a walk over each surah's verse
    // records, and every chunk's fetch agrees with it on its verses and on what follows.
    void countsEqualAWalkOverTheVerses_data() {
        QTest::addColumn<int>("surah");
        for (int surah = 1; surah <= 114; ++surah)
            QTest::addRow("surah %d", surah) << surah;
    }
    // The reference side reads every Surah record straight from the managed object context and
    // walks its ayahList, without going through the data manager's own queries.
    void countsEqualAWalkOverTheVerses() {
        QFETCH(int, surah);
        QList<Surah> found;
        for (const Surah &s : toSurahs(dm->managedObjectContext()->executeFetchRequest(
                 platform::FetchRequest(QStringLiteral("Surah")))))
            if (s.iD() == QString::number(surah))
                found << s;
        // There must be exactly one record per surah number, so a duplicate or a gap fails here.
        QCOMPARE(found.size(), 1);
        // Maps each chunk key, which is the verse's page text, to the ids of its verses. As a QMap
        // its keys sort as text, just like the maps it is compared against.
        QMap<QString, QStringList> walked;
        for (const Ayah &ayah : found.first().ayahList())
            walked[ayah.page()] << ayah.iD();
        const int records = int(found.first().ayahList().size());

        QCOMPARE(dm->chunkCount(surah), int(walked.size()));
        // Follows the same rule as totalVerses: surah 2 counts one record fewer than it holds.
        QCOMPARE(dm->getTotalAyatOfSurah(surah), surah == 2 ? records - 1 : records);
        const QMap<QString, int> counts = dm->chunkVerseCounts(surah);
        const QMap<QString, QStringList> details = dm->getPageDeatils(surah);
        QCOMPARE(counts.keys(), walked.keys());
        QCOMPARE(details.keys(), walked.keys());
        for (auto it = walked.constBegin(); it != walked.constEnd(); ++it) {
            QStringList expected = it.value();
            QStringList given = details.value(it.key());
            // Both sides are sorted because neither the ayahList order nor the details order is
            // checked here; only which verses are present matters.
            expected.sort();
            given.sort();
            QCOMPARE(given, expected);
            QCOMPARE(counts.value(it.key()), int(it.value().size()));
        }
        // Chunks are requested by number from 0. A key missing from that run gives an empty
        // expected list, which fails the size check.
        for (int chunk = 0; chunk < walked.size(); ++chunk) {
            const QList<Ayah> verses = dm->fetchSpecificAyahs_withChunk(surah, chunk);
            QCOMPARE(verses.size(), walked.value(QString::number(chunk)).size());
            // Strictly increasing numbers mean each chunk comes back in numeric order with no
            // number repeated.
            for (int i = 1; i < verses.size(); ++i)
                QVERIFY(verses[i - 1].number() < verses[i].number());
            // The flag must be true only while another chunk follows. With 3 chunks, for example,
            // it reads true, true, false.
            QCOMPARE(dm->chunkAvailable, chunk + 1 < walked.size());
        }
    }

    // A chunk asked for again after another surah's, and a chunk past the end, each get their own
    // answer from the statement the data manager keeps prepared.
    void preparedFetchTakesEachCallsValues() {
        // Kept so that a later fetch of the same chunk can be compared with it after other values
        // have passed through the statement.
        const QList<Ayah> first = dm->fetchSpecificAyahs_withChunk(3, 1);
        QVERIFY(dm->chunkAvailable);
        QVERIFY(!dm->fetchSpecificAyahs_withChunk(114, 0).isEmpty());
        QVERIFY(!dm->chunkAvailable);
        // Surah 3 has far fewer than 1000 chunks, so this call returns nothing and must clear the
        // flag.
        QVERIFY(dm->fetchSpecificAyahs_withChunk(3, 999).isEmpty());
        QVERIFY(!dm->chunkAvailable);
        // The same arguments must give the same verses, not the surah 114 result or the empty
        // result from the calls in between.
        QCOMPARE(numbers(dm->fetchSpecificAyahs_withChunk(3, 1)), numbers(first));
        QVERIFY(dm->chunkAvailable);
        QCOMPARE(first.first().ayahSurahNumber(), 3);
    }
};

// Builds main with a non-GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(QueriesTest)
#include "tst_queries.moc"
