// The juz and hizb start tables and the juz verse runs against the bundle: each part starts at
// the verse the layout's list gives ("partStarts.txt"), in the chunk that holds it, and its budget
// and runs cover exactly the verse records up to the next part's start; the part's first chunk as
// the data manager serves it begins with that verse.
#include "platform/Paths.h"
#include "readers/PartTables.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"

#include <QFile>
#include <QtTest>

namespace {

using Verse = QPair<int, int>; // surah, verse record iD

struct Record {
    Verse verse;
    int chunk;
};

} // namespace

class TstPartTables : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    QList<Record> m_records;  // every verse record in reading order
    QList<Verse> m_juzStarts; // partStarts.txt
    QList<Verse> m_hizbStarts;

    int indexOf(Verse verse) const {
        for (int i = 0; i < m_records.size(); ++i)
            if (m_records[i].verse == verse)
                return i;
        return -1;
    }

    // The records from a part's first verse up to the next part's, as [first, end) indexes.
    QPair<int, int> span(const QList<Verse> &starts, int part) const {
        const int first = indexOf(starts[part - 1]);
        const int end = part < starts.size() ? indexOf(starts[part]) : int(m_records.size());
        return {first, end};
    }

    void checkStart(const QList<Verse> &starts, int part, const PartOpening &start) {
        const auto [first, end] = span(starts, part);
        QVERIFY2(first >= 0 && end > first, qPrintable(QStringLiteral("part %1").arg(part)));
        // Juz 1 and hizb 1 start with surah 1; the basmala record of surah 2 belongs to them.
        const Record &opening = m_records[first];
        QCOMPARE(start.surah, opening.verse.first);
        // The first chunk is the chunk of the first verse, or the next one when the part's
        // assembly serves the first verse before that chunk; either way the reader opens on it.
        QVERIFY(start.chunk == opening.chunk || start.chunk == opening.chunk + 1);
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        dm->SelectedSurah = start.surah;
        const PartChunk served = &starts == &m_juzStarts
                                     ? dm->fetchSpecificAyahsjuzz_withChunk(part, start.chunk)
                                     : dm->fetchSpecificAyahshizb_withChunk(part, start.chunk);
        QVERIFY(!served.refused);
        QVERIFY(!served.ayahs.isEmpty());
        QCOMPARE(served.ayahs.first().number(), opening.verse.second);
        QCOMPARE(start.budget, end - first);
    }

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        for (int surah = 1; surah <= 114; ++surah) {
            const QList<Ayah> ayahs = dm->fetchAyahofSurah_from_to(surah, 0, 1000);
            QVERIFY(!ayahs.isEmpty());
            for (const Ayah &ayah : ayahs)
                m_records.append({{surah, ayah.number()}, ayah.page().toInt()});
        }
        QCOMPARE(m_records.size(), 6237); // 6236 verses and surah 2's basmala line

        QFile file(platform::Paths::bundleResource(QStringLiteral("partStarts.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 4);
            (f[0] == QLatin1String("juz") ? m_juzStarts : m_hizbStarts).append({f[2].toInt(), f[3].toInt()});
        }
        QCOMPARE(m_juzStarts.size(), 30);
        QCOMPARE(m_hizbStarts.size(), 60);
    }

    void juzStarts_data() {
        QTest::addColumn<int>("juz");
        for (int juz = 1; juz <= 30; ++juz)
            QTest::addRow("juz %d", juz) << juz;
    }
    void juzStarts() {
        QFETCH(int, juz);
        checkStart(m_juzStarts, juz, JuzStartTable::start(juz));
    }

    void hizbStarts_data() {
        QTest::addColumn<int>("hizb");
        for (int hizb = 1; hizb <= 60; ++hizb)
            QTest::addRow("hizb %d", hizb) << hizb;
    }
    void hizbStarts() {
        QFETCH(int, hizb);
        checkStart(m_hizbStarts, hizb, HizbStartTable::start(hizb));
    }

    // The runs, fetched as the juz index fetches them, give exactly the records of the juz in
    // reading order, so their length is the juz's budget.
    void juzRunsCoverTheJuz_data() { juzStarts_data(); }
    void juzRunsCoverTheJuz() {
        QFETCH(int, juz);
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        QList<Verse> got;
        for (const VerseRun &run : JuzRunTable::runs(juz))
            for (const Ayah &ayah : dm->fetchAyahofSurah_from_to(run.surah, run.first, run.last))
                got.append({run.surah, ayah.number()});
        const auto [first, end] = span(m_juzStarts, juz);
        QList<Verse> want;
        for (int i = first; i < end; ++i)
            want.append(m_records[i].verse);
        QCOMPARE(got, want);
        QCOMPARE(int(got.size()), JuzStartTable::start(juz).budget);
    }

    // The data manager's own account of each part, from its boundary tables, agrees.
    void tablesAgreeWithTheDataManager() {
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        for (int juz = 1; juz <= 30; ++juz) {
            const PartStart served = dm->juzStart(juz);
            const PartOpening table = JuzStartTable::start(juz);
            QVERIFY2(served.surah == table.surah && served.chunk == table.chunk &&
                         served.budget == table.budget,
                     qPrintable(QStringLiteral("juz %1").arg(juz)));
            QCOMPARE(JuzRunTable::runs(juz), served.runs);
        }
        for (int hizb = 1; hizb <= 60; ++hizb) {
            const PartStart served = dm->hizbStart(hizb);
            const PartOpening table = HizbStartTable::start(hizb);
            QVERIFY2(served.surah == table.surah && served.chunk == table.chunk &&
                         served.budget == table.budget,
                     qPrintable(QStringLiteral("hizb %1").arg(hizb)));
        }
    }

    void everyVerseInOneJuzAndOneHizb() {
        int juz = 0, hizb = 0;
        for (int part = 1; part <= 30; ++part)
            juz += JuzStartTable::start(part).budget;
        for (int part = 1; part <= 60; ++part)
            hizb += HizbStartTable::start(part).budget;
        QCOMPARE(juz, int(m_records.size()));
        QCOMPARE(hizb, int(m_records.size()));
    }

    void numbersOutsideTheTables() {
        for (int n : {0, -1, 31})
            QCOMPARE(JuzStartTable::start(n).budget, 0);
        for (int n : {0, 61})
            QCOMPARE(HizbStartTable::start(n).surah, 0);
        QVERIFY(JuzRunTable::runs(0).isEmpty());
        QVERIFY(JuzRunTable::runs(31).isEmpty());
        QVERIFY(JuzStartTable::openingWords(31).isEmpty());
        // Names kept as the table of contents has always shown them, letter for letter.
        QCOMPARE(JuzStartTable::openingWords(28), QStringLiteral("قد سمع اللہ"));
        QCOMPARE(JuzStartTable::openingWords(28).at(10), QChar(0x06C1));
    }
};

QTEST_MAIN(TstPartTables)
#include "tst_parttables.moc"
