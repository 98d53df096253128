// Juz and hizb chunks from the shipped verse store: every part begins where the juz and
// hizb-quarter lists that laid out the store say ("partStarts.txt"), reading a part from its
// start with forward moves visits exactly its verses until its budget is used up, and the chunks
// shared by two parts are served once across the two.
#include "platform/Paths.h"
#include "store/DataManagerHey.h"
#include "store/HizbBoundaryTable.h"
#include "store/JuzBoundaryTable.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QtTest>

namespace {

using Verse = std::pair<int, int>; // surah, verse number

QString text(const Verse &v) {
    return QStringLiteral("%1:%2").arg(v.first).arg(v.second);
}

QString text(const QList<Verse> &verses) {
    QStringList list;
    for (const Verse &v : verses)
        list << text(v);
    return list.join(QLatin1Char(' '));
}

QList<Verse> versesOf(const QList<Ayah> &ayahs) {
    QList<Verse> list;
    for (const Ayah &a : ayahs)
        list << Verse{a.ayahSurahNumber(), a.number()};
    return list;
}

struct Walk {
    QList<Verse> visited;
    int budgetLeft = 0;
    QString fault;
};

} // namespace

class PartChunksTest : public QObject {
    Q_OBJECT

    testsupport::TempHome m_home;
    DataManagerHey *dm = nullptr;
    QList<Verse> m_all; // every record of the store in reading order
    QMap<Verse, int> m_chunkOf;
    QList<Verse> m_juzStarts, m_hizbStarts;

    bool isJuz(const QString &kind) const { return kind == QLatin1String("juz"); }

    PartStart startOf(const QString &kind, int part) {
        return isJuz(kind) ? dm->juzStart(part) : dm->hizbStart(part);
    }
    PartChunk fetch(const QString &kind, int part, int chunk) {
        return isJuz(kind) ? dm->fetchSpecificAyahsjuzz_withChunk(part, chunk)
                           : dm->fetchSpecificAyahshizb_withChunk(part, chunk);
    }

    // Reads a part as its reader does: open at the start, take each chunk from the budget, and
    // move forward (next chunk, or the next surah's chunk 0) while budget is left.
    Walk walk(const QString &kind, int part) {
        Walk w;
        const PartStart start = startOf(kind, part);
        w.budgetLeft = start.budget;
        dm->SelectedSurah = start.surah;
        int chunk = start.chunk;
        for (int step = 0; step < 1000; ++step) {
            const PartChunk served = fetch(kind, part, chunk);
            if (served.refused) {
                w.fault = QStringLiteral("refused surah %1 chunk %2").arg(dm->SelectedSurah).arg(chunk);
                return w;
            }
            w.visited << versesOf(served.ayahs);
            w.budgetLeft -= served.size();
            if (w.budgetLeft <= 0)
                return w;
            if (dm->chunkAvailable) {
                ++chunk;
            } else {
                ++dm->SelectedSurah;
                chunk = 0;
            }
        }
        w.fault = QStringLiteral("no end");
        return w;
    }

    QList<Verse> expectedVerses(const QList<Verse> &starts, int part) const {
        const Verse first = starts[part - 1];
        const Verse next = part < starts.size() ? starts[part] : Verse{115, 1};
        QList<Verse> list;
        for (const Verse &v : m_all)
            if (!(v < first) && v < next)
                list << v;
        return list;
    }

private slots:
    void initTestCase() {
        dm = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(dm->putDBFiles());
        for (int surah = 1; surah <= 114; ++surah) {
            for (int chunk = 0;; ++chunk) {
                const QList<Ayah> ayahs = dm->fetchSpecificAyahs_withChunk(surah, chunk);
                for (const Verse &v : versesOf(ayahs)) {
                    m_all << v;
                    m_chunkOf.insert(v, chunk);
                }
                if (!dm->chunkAvailable)
                    break;
            }
        }
        QCOMPARE(m_all.size(), 6236 + 1);

        QFile file(platform::Paths::bundleResource(QStringLiteral("partStarts.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 4);
            (f[0] == QLatin1String("juz") ? m_juzStarts : m_hizbStarts) << Verse{f[2].toInt(), f[3].toInt()};
        }
        QCOMPARE(m_juzStarts.size(), 30);
        QCOMPARE(m_hizbStarts.size(), 60);
    }

    // The tables begin each part at the verse the lists give, and a juz takes exactly the
    // surahs from its first verse's to its last verse's.
    void tablesFollowThePartLists() {
        for (int juz = 1; juz <= 30; ++juz) {
            const JuzBoundaryTable::Juz *j = JuzBoundaryTable::juz(juz);
            QCOMPARE(text(Verse{j->firstSurah, j->firstVerse}), text(m_juzStarts[juz - 1]));
            const QList<Verse> verses = expectedVerses(m_juzStarts, juz);
            QCOMPARE(j->lastSurah, verses.last().first);
            const PartStart start = dm->juzStart(juz);
            QCOMPARE(text(Verse{start.lastSurah, start.lastVerse}), text(verses.last()));
            QCOMPARE(start.budget, verses.size());
        }
        for (int hizb = 1; hizb <= 60; ++hizb) {
            const HizbBoundaryTable::Hizb *h = HizbBoundaryTable::hizb(hizb);
            QCOMPARE(text(Verse{h->firstSurah, h->firstVerse}), text(m_hizbStarts[hizb - 1]));
            const PartStart start = dm->hizbStart(hizb);
            QCOMPARE(start.budget, expectedVerses(m_hizbStarts, hizb).size());
        }
        QVERIFY(!JuzBoundaryTable::juz(0) && !JuzBoundaryTable::juz(31));
        QVERIFY(!HizbBoundaryTable::hizb(0) && !HizbBoundaryTable::hizb(61));
        QCOMPARE(dm->juzStart(31).budget, 0);
        QCOMPARE(dm->hizbStart(0).surah, 0);
    }

    void everyPartReadsExactlyItsVerses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("part");
        for (int juz = 1; juz <= 30; ++juz)
            QTest::addRow("juz %d", juz) << QStringLiteral("juz") << juz;
        for (int hizb = 1; hizb <= 60; ++hizb)
            QTest::addRow("hizb %d", hizb) << QStringLiteral("hizb") << hizb;
    }
    void everyPartReadsExactlyItsVerses() {
        QFETCH(QString, kind);
        QFETCH(int, part);
        const QList<Verse> expected = expectedVerses(isJuz(kind) ? m_juzStarts : m_hizbStarts, part);
        const PartStart start = startOf(kind, part);
        QCOMPARE(text(Verse{start.surah, start.verse}), text(expected.first()));
        QCOMPARE(start.budget, expected.size());

        // The runs, fetched as the juz index fetches them, give the same verses.
        QList<Verse> inRuns;
        for (const VerseRun &run : start.runs)
            inRuns << versesOf(dm->fetchAyahofSurah_from_to(run.surah, run.first, run.last));
        QCOMPARE(text(inRuns), text(expected));

        const Walk w = walk(kind, part);
        QVERIFY2(w.fault.isEmpty(), qPrintable(w.fault));
        // In order, no gap, no overlap, and the budget ends at exactly 0 on the last verse.
        QCOMPARE(text(w.visited), text(expected));
        QCOMPARE(w.budgetLeft, 0);

        // A juz refuses the surah after its last one, so a reader that steps on past it finds
        // the end of the juz and not another juz's verses.
        if (isJuz(kind) && part < 30) {
            dm->SelectedSurah = start.lastSurah + 1;
            dm->chunkAvailable = true;
            const PartChunk after = dm->fetchSpecificAyahsjuzz_withChunk(part, 0);
            QVERIFY(after.refused);
            QVERIFY(after.isEmpty());
            QVERIFY(!dm->chunkAvailable);
            dm->SelectedSurah = start.surah - 1;
            QVERIFY(dm->fetchSpecificAyahsjuzz_withChunk(part, 0).refused || part == 1);
        }
    }

    // The thirty juz, and the sixty hizb, read one after the other give every record of the
    // store once (surah 2's opening basmala line with juz 1 and hizb 1).
    void thePartsCoverEveryVerseOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("parts");
        QTest::newRow("juz") << QStringLiteral("juz") << 30;
        QTest::newRow("hizb") << QStringLiteral("hizb") << 60;
    }
    void thePartsCoverEveryVerseOnce() {
        QFETCH(QString, kind);
        QFETCH(int, parts);
        QList<Verse> all;
        for (int part = 1; part <= parts; ++part)
            all << walk(kind, part).visited;
        QCOMPARE(all.size(), m_all.size());
        QCOMPARE(text(all), text(m_all));
    }

    void chunksAtTheBoundaries_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("served"); // "refused", "" (no verses) or "first..last"
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("available");
        // Juz 7 opens on surah 5 chunk 16 with 5:82, the last verse of chunk 15, which juz 6
        // leaves out.
        QTest::newRow("juz 7, 5:16") << "juz" << 7 << 5 << 16 << "5:82..5:89" << 8 << true;
        QTest::newRow("juz 7, 5:15") << "juz" << 7 << 5 << 15 << "5:77..5:82" << 6 << true;
        QTest::newRow("juz 6, 5:15") << "juz" << 6 << 5 << 15 << "5:77..5:81" << 5 << true;
        QTest::newRow("juz 6, 5:16") << "juz" << 6 << 5 << 16 << "5:83..5:89" << 7 << true;
        // Inside a chunk: juz 3 ends with the first verse of surah 3 chunk 12, juz 4 takes the rest.
        QTest::newRow("juz 3, 3:12") << "juz" << 3 << 3 << 12 << "3:92..3:92" << 1 << true;
        QTest::newRow("juz 4, 3:12") << "juz" << 4 << 3 << 12 << "3:93..3:100" << 8 << true;
        QTest::newRow("juz 10, 9:14") << "juz" << 10 << 9 << 14 << "9:87..9:92" << 6 << true;
        QTest::newRow("juz 11, 9:15") << "juz" << 11 << 9 << 15 << "9:93..9:99" << 7 << true;
        // Surahs a juz does not take are refused; the last chunk of the Quran ends the surah.
        QTest::newRow("juz 3, surah 4") << "juz" << 3 << 4 << 0 << "refused" << 0 << false;
        QTest::newRow("juz 13, surah 15") << "juz" << 13 << 15 << 0 << "refused" << 0 << false;
        QTest::newRow("juz 30, surah 1") << "juz" << 30 << 1 << 0 << "refused" << 0 << false;
        QTest::newRow("juz 0") << "juz" << 0 << 1 << 0 << "refused" << 0 << false;
        QTest::newRow("juz 31") << "juz" << 31 << 78 << 0 << "refused" << 0 << false;
        QTest::newRow("juz 3, 2:5 whole") << "juz" << 3 << 2 << 5 << "2:38..2:48" << 11 << true;
        QTest::newRow("juz 14, 15:0 whole") << "juz" << 14 << 15 << 0 << "15:1..15:15" << 15 << true;
        QTest::newRow("juz 30, 114:0") << "juz" << 30 << 114 << 0 << "114:1..114:6" << 6 << false;
        // A chunk the surah does not have: no verses, but not refused.
        QTest::newRow("juz 7, 5:40") << "juz" << 7 << 5 << 40 << "" << 0 << false;
        // Hizb boundaries inside a chunk, each served from both sides.
        QTest::newRow("hizb 1, 2:9") << "hizb" << 1 << 2 << 9 << "2:70..2:74" << 5 << true;
        QTest::newRow("hizb 2, 2:9") << "hizb" << 2 << 2 << 9 << "2:75..2:76" << 2 << true;
        QTest::newRow("hizb 5, 3:1") << "hizb" << 5 << 3 << 1 << "3:10..3:14" << 5 << true;
        QTest::newRow("hizb 6, 3:2") << "hizb" << 6 << 3 << 2 << "3:15..3:22" << 8 << true;
        QTest::newRow("hizb 11, 5:6") << "hizb" << 11 << 5 << 6 << "5:24..5:26" << 3 << true;
        QTest::newRow("hizb 12, 5:7") << "hizb" << 12 << 5 << 7 << "5:27..5:36" << 10 << true;
        QTest::newRow("hizb 27, 16:5") << "hizb" << 27 << 16 << 5 << "16:43..16:50" << 8 << true;
        QTest::newRow("hizb 28, 16:6") << "hizb" << 28 << 16 << 6 << "16:51..16:64" << 14 << true;
        QTest::newRow("hizb 45, 37:5") << "hizb" << 45 << 37 << 5 << "37:127..37:144" << 18 << true;
        QTest::newRow("hizb 46, 37:5") << "hizb" << 46 << 37 << 5 << "37:145..37:153" << 9 << true;
        // A hizb refuses no surah: far from hizb 14 the chunk is served whole.
        QTest::newRow("hizb 14, 2:10") << "hizb" << 14 << 2 << 10 << "2:77..2:83" << 7 << true;
        QTest::newRow("hizb 14, 6:99") << "hizb" << 14 << 6 << 99 << "" << 0 << false;
        QTest::newRow("hizb 0") << "hizb" << 0 << 2 << 0 << "refused" << 0 << false;
        QTest::newRow("hizb 61") << "hizb" << 61 << 2 << 0 << "refused" << 0 << false;
    }
    void chunksAtTheBoundaries() {
        QFETCH(QString, kind);
        QFETCH(int, part);
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(QString, served);
        QFETCH(int, size);
        QFETCH(bool, available);
        dm->SelectedSurah = surah;
        // A value left by an earlier fetch must not survive a call that says otherwise.
        dm->fetchSpecificAyahs_withChunk(2, available ? 47 : 0);
        QCOMPARE(dm->chunkAvailable, !available);

        const PartChunk got = fetch(kind, part, chunk);
        QCOMPARE(dm->chunkAvailable, available);
        QCOMPARE(dm->SelectedSurah, surah);
        if (served == QLatin1String("refused")) {
            QVERIFY(got.refused);
            QVERIFY(got.isEmpty());
            return;
        }
        QVERIFY(!got.refused);
        QCOMPARE(got.size(), size);
        const QList<Verse> verses = versesOf(got.ayahs);
        QCOMPARE(verses.isEmpty() ? QString() : text(verses.first()) + ".." + text(verses.last()), served);
        for (int i = 1; i < verses.size(); ++i)
            QVERIFY(verses[i - 1] < verses[i]);
    }

    // The cuts on chunks shorter than the row expects give the positions that exist.
    void cutsOnShortChunks_data() {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QList<int>>("previous");
        QTest::addColumn<QList<int>>("chunk");
        QTest::addColumn<QList<int>>("served");
        const QList<int> p{1, 2, 3};
        const QList<int> one{7};
        const QList<int> four{4, 5, 6, 7};
        using C = ChunkCut;
        QTest::newRow("all but last of one") << int(C::AllButLastVerse) << 0 << 0 << p << one << QList<int>{};
        QTest::newRow("all but first of one")
            << int(C::AllButFirstVerse) << 0 << 0 << p << one << QList<int>{};
        QTest::newRow("first only") << int(C::FirstVerseOnly) << 0 << 0 << p << four << QList<int>{4};
        QTest::newRow("positions past the end")
            << int(C::Positions) << 2 << 6 << p << four << QList<int>{6, 7};
        QTest::newRow("positions all missing") << int(C::Positions) << 4 << 7 << p << four << QList<int>{};
        QTest::newRow("to the end, past it")
            << int(C::PositionsToEnd) << 18 << 0 << p << four << QList<int>{};
        QTest::newRow("all but first 4 of 4") << int(C::AllButFirstK) << 4 << 0 << p << four << QList<int>{};
        QTest::newRow("all but first 1")
            << int(C::AllButFirstK) << 1 << 0 << p << four << QList<int>{5, 6, 7};
        QTest::newRow("last of previous")
            << int(C::LastVerseOfPreviousThenChunk) << 0 << 0 << p << one << QList<int>{3, 7};
        QTest::newRow("previous 1 to 5")
            << int(C::PositionsOfPreviousThenChunk) << 1 << 5 << p << one << QList<int>{2, 3, 7};
        QTest::newRow("previous to the end")
            << int(C::PositionsToEndOfPreviousThenChunk) << 2 << 0 << p << one << QList<int>{3, 7};
        QTest::newRow("no previous") << int(C::LastVerseOfPreviousThenChunk) << 0 << 0 << QList<int>{} << one
                                     << QList<int>{7};
        QTest::newRow("no chunk") << int(C::PositionsOfPreviousThenChunk) << 0 << 2 << p << QList<int>{}
                                  << QList<int>{};
    }
    void cutsOnShortChunks() {
        QFETCH(int, cut);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QList<int>, previous);
        QFETCH(QList<int>, chunk);
        QFETCH(QList<int>, served);
        const BoundaryRow row{0, 0, ChunkCut(cut), a, b};
        QCOMPARE(applyChunkCut(row, previous, chunk), served);
    }
};

QTEST_GUILESS_MAIN(PartChunksTest)
#include "tst_partchunks.moc"
