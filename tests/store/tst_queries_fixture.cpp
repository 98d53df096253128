// Queries on a small store that shows what the shipped one cannot: a missing surah, records
// numbered out of range, and verses stored out of numeric order.
#include "store/DataManagerHey.h"
#include "tests/support/StoreFixture.h"
#include "tests/support/TempHome.h"

#include <QtTest>

using testsupport::FixtureAyah;
using testsupport::FixtureSurah;

// Unlike the shipped-store tests, initTestCase writes its own store and never calls putDBFiles, so
// every query here reads the fixture.
class QueriesFixtureTest : public QObject {
    Q_OBJECT

    testsupport::TempHome m_home;
    DataManagerHey *dm = nullptr;

private slots:
    void initTestCase() {
        QList<FixtureSurah> surahs;
        // Surah 9 is left out so that the name list has one slot with no record behind it.
        for (int s = 1; s <= 114; ++s)
            if (s != 9)
                surahs << FixtureSurah{QString::number(s), QStringLiteral("surah %1").arg(s)};
        // Records a damaged store might hold: they must not land anywhere in the name list.
        surahs << FixtureSurah{"0", "zero"} << FixtureSurah{"115", "too far"}
               << FixtureSurah{"-3", "negative"} << FixtureSurah{"abc", "not a number"};
        // Surah 3's verses in chunk 1 are stored as 10, 8, 9, so only a numeric sort yields 8, 9,
        // 10. Verse 11 alone fills chunk 2, and surah 4 gets no verses at all.
        const QList<FixtureAyah> ayahs = {
            {"3", "10", "1", "51", "ten"},  {"3", "8", "1", "51", "eight"},   {"3", "9", "1", "51", "nine"},
            {"3", "7", "0", "50", "seven"}, {"3", "11", "2", "52", "eleven"},
        };
        QVERIFY(!testsupport::writeStore(m_home.documents(), surahs, ayahs).isEmpty());
        dm = DataManagerHey::DataManagerSharedInstance();
    }

    void missingSurahLeavesZero() {
        const QStringList names = dm->getAyahNames();
        QCOMPARE(names.size(), 114);
        // Index 8 is surah 9, which has no record, so its slot keeps "0".
        QCOMPARE(names[8], QStringLiteral("0"));
        QCOMPARE(names[0], QStringLiteral("surah 1"));
        QCOMPARE(names[113], QStringLiteral("surah 114"));
        QVERIFY(!names.contains("zero") && !names.contains("too far") && !names.contains("negative"));
    }

    void versesComeInNumericOrder() {
        QList<int> order;
        for (const Ayah &a : dm->fetchSpecificAyahs_withChunk(3, 1))
            order << a.number();
        QCOMPARE(order, (QList<int>{8, 9, 10}));
        QVERIFY(dm->chunkAvailable);
        // In this fixture chunk 2 is the last chunk of surah 3, so the flag goes false.
        QCOMPARE(dm->fetchSpecificAyahs_withChunk(3, 2).size(), 1);
        QVERIFY(!dm->chunkAvailable);
    }

    void surahWithoutVerses() {
        QVERIFY(dm->fetchSpecificAyahs_withChunk(4, 0).isEmpty());
        QVERIFY(!dm->chunkAvailable);
        QCOMPARE(dm->getTotalAyatOfSurah(4), 0);
        // Surah 9 has neither a name record nor verses, yet it still answers 0 and an empty map.
        QCOMPARE(dm->getTotalAyatOfSurah(9), 0);
        QVERIFY(dm->getPageDeatils(9).isEmpty());
    }
};

QTEST_GUILESS_MAIN(QueriesFixtureTest)
#include "tst_queries_fixture.moc"
