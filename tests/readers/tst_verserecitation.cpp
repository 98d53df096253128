// Which recitation a tapped verse asks for, which verse follows it in continuous play and which
// chunk holds that one.
#include "readers/VerseRecitation.h"

#include <QtTest>

using namespace verserecitation;

namespace {

// A few surahs cut into chunks as the store cuts them (surah 2 with its opening line, 0).
ChunkMap chunks(const QList<QList<int>> &cut) {
    // Each inner list becomes one chunk keyed by its position as text ("0", "1", …), holding its
    // verse numbers as text; an empty inner list adds no key at all.
    ChunkMap map;
    for (int chunk = 0; chunk < cut.size(); ++chunk)
        for (int verse : cut.at(chunk))
            map[QString::number(chunk)] << QString::number(verse);
    return map;
}

// The chunk lookup handed to followingVerse; any surah not listed, such as 0 or 115 in the rows
// below, gets an empty map.
ChunkMap surahChunks(int surah) {
    switch (surah) {
    case 1:
        return chunks({{1, 2, 3, 4, 5, 6, 7}});
    case 2:
        // Surah 2 starts at verse 0, its opening line, and ends at 20 across three chunks, so
        // 2:5→2:6 and 2:16→2:17 each cross into the next chunk.
        return chunks({{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {17, 18, 19, 20}});
    case 3:
        return chunks({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12}});
    case 113:
        return chunks({{1, 2, 3, 4, 5}});
    case 114:
        return chunks({{1, 2, 3, 4, 5, 6}});
    default:
        return {};
    }
}

} // namespace

// Registered so VersePlace can be a test data column and be fetched by QFETCH.
Q_DECLARE_METATYPE(VersePlace)

class TstVerseRecitation : public QObject {
    Q_OBJECT
private slots:
    void verseAt_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("toSurah");
        QTest::addColumn<int>("toVerse");
        const QList<int> fatiha{1, 2, 3, 4, 5, 6, 7};
        const QList<int> baqara0{0, 1, 2, 3, 4, 5};
        const QList<int> baqara1{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        // The index counts positions in the chunk, not verse numbers: index 6 of surah 1 holds
        // verse 7.
        QTest::newRow("surah 1 verse 7, not 8") << fatiha << 1 << 6 << 1 << 7;
        QTest::newRow("surah 1 verse 1") << fatiha << 1 << 0 << 1 << 1;
        // Index 0 of surah 2's first chunk holds verse 0, the opening line, and the recitation
        // asked for is 1:1 rather than 2:0.
        QTest::newRow("the basmala line plays the basmala") << baqara0 << 2 << 0 << 1 << 1;
        QTest::newRow("the verse after the basmala line") << baqara0 << 2 << 1 << 2 << 1;
        QTest::newRow("a later chunk's first verse") << baqara1 << 2 << 0 << 2 << 6;
        // Any index outside the chunk, or any index into an empty one, gives surah 0 verse 0,
        // which counts as invalid.
        QTest::newRow("index past the chunk") << fatiha << 1 << 7 << 0 << 0;
        QTest::newRow("negative index") << fatiha << 1 << -1 << 0 << 0;
        QTest::newRow("empty chunk") << QList<int>{} << 1 << 0 << 0 << 0;
    }
    void verseAt() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, surah);
        QFETCH(int, index);
        QFETCH(int, toSurah);
        QFETCH(int, toVerse);
        const RecitedVerse verse = verserecitation::verseAt(numbers, surah, index);
        QCOMPARE(verse.surah, toSurah);
        QCOMPARE(verse.verse, toVerse);
        // Validity is tied to the surah alone: every row expecting a real verse has a surah above
        // 0.
        QCOMPARE(verse.isValid(), toSurah > 0);
    }

    void nextVerse_data() {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::newRow("after the basmala line") << QList<int>{0, 1, 2, 3, 4, 5} << 0 << 1;
        // The result is an index into the list, not a verse number: after 7 in {6, 7, 8, 9} comes
        // index 2, which holds verse 8.
        QTest::newRow("in the middle") << QList<int>{6, 7, 8, 9} << 7 << 2;
        // -1 means there is no next verse in this chunk, both after its last verse and for a verse
        // not in it.
        QTest::newRow("the chunk's last verse") << QList<int>{6, 7, 8, 9} << 9 << -1;
        QTest::newRow("a verse no longer shown") << QList<int>{6, 7, 8, 9} << 30 << -1;
    }
    void nextVerse() {
        QFETCH(QList<int>, numbers);
        QFETCH(int, current);
        QFETCH(int, next);
        QCOMPARE(indexOfNextVerse(numbers, current), next);
    }

    // The verse after the one that ended, wherever the reader is meanwhile, and its chunk.
    void followingVerse_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("verse");
        QTest::addColumn<VersePlace>("next");
        QTest::newRow("2:1, in the same chunk") << 2 << 1 << VersePlace{2, 2, 0};
        QTest::newRow("the opening line, then 2:1") << 2 << 0 << VersePlace{2, 1, 0};
        // Continuous play crosses chunk edges: after 2:5 comes 2:6, which chunk 1 holds.
        QTest::newRow("2:5, on into chunk 1") << 2 << 5 << VersePlace{2, 6, 1};
        QTest::newRow("2:16, on into chunk 2") << 2 << 16 << VersePlace{2, 17, 2};
        QTest::newRow("the surah's last, the next surah's first") << 2 << 20 << VersePlace{3, 1, 0};
        // After surah 1 ends, play goes to 2:0, surah 2's opening line, not straight to 2:1.
        QTest::newRow("into a surah with an opening line") << 1 << 7 << VersePlace{2, 0, 0};
        QTest::newRow("3:9, the first chunk's last") << 3 << 9 << VersePlace{3, 10, 1};
        QTest::newRow("113:5, into the last surah") << 113 << 5 << VersePlace{114, 1, 0};
        // 114:6 is the last verse of the book; a default-built VersePlace stands for no place.
        QTest::newRow("the book's last verse: none") << 114 << 6 << VersePlace{};
        QTest::newRow("no such surah: none") << 0 << 1 << VersePlace{};
        QTest::newRow("past the book: none") << 115 << 1 << VersePlace{};
    }
    void followingVerse() {
        QFETCH(int, surah);
        QFETCH(int, verse);
        QFETCH(VersePlace, next);
        const VersePlace found = verserecitation::followingVerse(surah, verse, surahChunks);
        // Validity is compared first, and the fields are compared only when a place is expected.
        QCOMPARE(found.isValid(), next.isValid());
        if (!next.isValid())
            return;
        QCOMPARE(found.surah, next.surah);
        QCOMPARE(found.verse, next.verse);
        QCOMPARE(found.chunk, next.chunk);
    }

    void chunkHolding_data() {
        QTest::addColumn<int>("verse");
        QTest::addColumn<int>("chunk");
        QTest::newRow("the opening line") << 0 << 0;
        QTest::newRow("a middle chunk's first") << 6 << 1;
        QTest::newRow("the last chunk's last") << 20 << 2;
        QTest::newRow("not in the surah") << 21 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void chunkHolding() {
        QFETCH(int, verse);
        QFETCH(int, chunk);
        // Searches surah 2's three chunks and gives the index of the chunk holding the verse, or
        // -1 when none holds it.
        QCOMPARE(verserecitation::chunkHolding(surahChunks(2), verse), chunk);
    }
};

// The whole test runs without a GUI application.
QTEST_GUILESS_MAIN(TstVerseRecitation)
#include "tst_verserecitation.moc"
