// The reader's tables without a window: the bundle's page table and surah list, sections of a
// page, juz names, page bounds, recitation addresses and the stored page bookmarks.
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "reader/PageBookmarks.h"
#include "reader/PageVerseTable.h"
#include "reader/ReciterTable.h"
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QStringEncoder>
#include <QtTest>

// Checks the pure lookups against the bundled data, plus temporary files and preferences for the
// failure cases.
class PageTableTest : public QObject {
    Q_OBJECT

    std::shared_ptr<const PageVerseTable> m_table;

    // Turns surah numbers into strings so that a failed QCOMPARE prints readable lists.
    static QStringList surahsOf(const QList<SurahSection> &sections) {
        QStringList list;
        for (const SurahSection &s : sections)
            list << QString::number(s.surah);
        return list;
    }

private slots:
    void initTestCase() {
        // The table is loaded once here and shared by every test through m_table.
        m_table = PageVerseTable::bundled();
        QCOMPARE(m_table->pageCount(), 604);
        // Read once for the process: a second ask gives the same table.
        QCOMPARE(PageVerseTable::bundled().get(), m_table.get());
    }

    // firstVerseIds holds the idNumber of the first verse in each section, in section order. Page
    // 106 ends surah 4 at verse 176 and starts surah 5 at verse 1.
    void sections_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("surahs");
        QTest::addColumn<QList<int>>("firstVerseIds");
        QTest::newRow("page 1") << 1 << QStringList{"1"} << QList<int>{1};
        QTest::newRow("inside one surah") << 300 << QStringList{"18"} << QList<int>{54};
        QTest::newRow("one ends, the next starts") << 106 << QStringList{"4", "5"} << QList<int>{176, 1};
        QTest::newRow("several short surahs")
            << 604 << QStringList{"112", "113", "114"} << QList<int>{1, 1, 1};
    }
    void sections() {
        QFETCH(int, page);
        QFETCH(QStringList, surahs);
        QFETCH(QList<int>, firstVerseIds);
        const PageVerses &verses = m_table->verses(page);
        const QList<SurahSection> sections = surahSections(verses);
        QCOMPARE(surahsOf(sections), surahs);
        int total = 0;
        for (int i = 0; i < sections.size(); ++i) {
            // Sections hold indexes into the page's verses, not the verses themselves.
            QCOMPARE(verses[sections[i].verses.first()].idNumber, firstVerseIds[i]);
            for (int index : sections[i].verses)
                QCOMPARE(verses[index].suraNumber, sections[i].surah);
            // The section sizes must add up to the page's verse count, so no verse is dropped.
            total += int(sections[i].verses.size());
        }
        QCOMPARE(total, int(verses.size()));
    }

    void pageWithoutVerses() {
        // Pages outside 1 to 604 give no verses. surahSections of nothing still returns one empty
        // section, not an empty list.
        QCOMPARE(m_table->verses(0).size(), 0);
        QCOMPARE(m_table->verses(605).size(), 0);
        const QList<SurahSection> sections = surahSections({});
        QCOMPARE(sections.size(), 1);
        QVERIFY(sections.first().verses.isEmpty());
    }

    void damagedTable() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("not a property list");
        file.close();
        QString error;
        // A file that cannot be parsed still gives a table object, with zero pages and empty
        // lookups, and the reason is written into error.
        const auto table = PageVerseTable::fromFile(file.fileName(), &error);
        QCOMPARE(table->pageCount(), 0);
        QVERIFY(!error.isEmpty());
        QVERIFY(table->verses(1).isEmpty());
    }

    void clamping_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("clamped");
        // Pages are held to 1 to 604: anything below 1 gives 1 and anything above 604 gives 604.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -40 << 1;
        QTest::newRow("inside") << 300 << 300;
        QTest::newRow("604") << 604 << 604;
        QTest::newRow("605") << 605 << 604;
    }
    void clamping() {
        QFETCH(int, page);
        QFETCH(int, clamped);
        QCOMPARE(clampPage(page), clamped);
    }

    void surahInfo() {
        // The bundle's list has 114 rows whose fields are strings. Pages 0 and 605 have no surah
        // and give an empty name.
        const QList<SurahInfo> rows = readSurahInfoTable(platform::Paths::bundleResource("surahInfo.txt"));
        QCOMPARE(rows.size(), 114);
        QCOMPARE(rows[0].number, QStringLiteral("1"));
        QCOMPARE(rows[0].name, QStringLiteral("الفاتحة"));
        QCOMPARE(rows[113].ePage, QStringLiteral("604"));
        // Where one surah ends and the next begins, the page belongs to the earlier one.
        QCOMPARE(surahNameOfPage(rows, 106), QStringLiteral("النساء"));
        QCOMPARE(surahNameOfPage(rows, 1), QStringLiteral("الفاتحة"));
        QCOMPARE(surahNameOfPage(rows, 0), QString());
        QCOMPARE(surahNameOfPage(rows, 605), QString());
    }

    // The surah picker takes its names from the bundle's surah list, the titles and banners from
    // the verse store: the two name every surah alike.
    void surahInfoNamesAreTheStores() {
        // The temporary home gives the store its own files for the length of this test.
        testsupport::TempHome home;
        DataManagerHey *store = DataManagerHey::DataManagerSharedInstance();
        QVERIFY(store->putDBFiles());
        const QList<SurahInfo> rows = readSurahInfoTable(platform::Paths::bundleResource("surahInfo.txt"));
        QCOMPARE(rows.size(), 114);
        // Each row's number must equal its position plus one, so row i describes surah i + 1.
        for (int surah = 1; surah <= 114; ++surah) {
            const SurahInfo &row = rows[surah - 1];
            QCOMPARE(row.number, QString::number(surah));
            QCOMPARE(row.name, store->getSurahNameFromNUmber(row.number));
        }
    }

    void surahInfoLinesAndFailures() {
        QTemporaryDir dir;
        const QString path = dir.filePath("surahInfo.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is written as UTF-16LE with a byte order mark, the encoding readSurahInfoTable
        // must accept.
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        file.write(encode(QStringLiteral("1\tA\t1\t1\r\nbroken line\n2\tB\t2\t9\textra\n3\tC\t10\t12\n")));
        file.close();
        const QList<SurahInfo> rows = readSurahInfoTable(path);
        // Two rows survive. "broken line" is dropped, and the line for B is dropped because of its
        // fifth field. The CRLF row is kept with its trailing carriage return removed, so its
        // ePage reads "1".
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].ePage, QStringLiteral("1"));
        QCOMPARE(rows[1].name, QStringLiteral("C"));
        // A missing file gives an empty list rather than an error.
        QVERIFY(readSurahInfoTable(dir.filePath("missing.txt")).isEmpty());
    }

    void juzNames_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        // Rows pair the last page of one juz with the first page of the next, such as 21 and 22 or
        // 581 and 582. Pages below 1 take the first juz, and pages past the end take the last.
        QTest::newRow("1") << 1 << "الجزء الأول";
        QTest::newRow("21") << 21 << "الجزء الأول";
        QTest::newRow("22") << 22 << "الجزء الثاني";
        QTest::newRow("101") << 101 << "الجزء الخامس";
        QTest::newRow("102") << 102 << "الجزء السادس";
        QTest::newRow("106, in juz 6") << 106 << "الجزء السادس";
        QTest::newRow("401") << 401 << "الجزء العشرون";
        QTest::newRow("402") << 402 << "الجزء الحادي والعشرون";
        QTest::newRow("581") << 581 << "الجزء التاسع والعشرون";
        QTest::newRow("582") << 582 << "الجزء الثلاثون";
        QTest::newRow("604") << 604 << "الجزء الثلاثون";
        QTest::newRow("0 and below") << -5 << "الجزء الأول";
        QTest::newRow("past the last page") << 9999 << "الجزء الثلاثون";
    }
    void juzNames() {
        QFETCH(int, page);
        QFETCH(QString, name);
        QCOMPARE(juzNameOfPage(page), name);
    }

    void recitationAddresses_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("url");
        // The host is set with a trailing slash, yet the URL has a single slash before data. Surah
        // and verse are each padded to three digits, so surah 2, verse 5 becomes 002005.
        const QString host = "http://recite.example:81";
        QTest::newRow("reciter 0") << qint64(0) << 2 << 255 << host + "/data/reciter1_64kbps/002255.mp3";
        QTest::newRow("reciter 1") << qint64(1) << 2 << 5 << host + "/data/reciter2_32kbps/002005.mp3";
        QTest::newRow("reciter 2") << qint64(2) << 114 << 6 << host + "/data/reciter3_64kbps/114006.mp3";
        QTest::newRow("reciter 3") << qint64(3) << 1 << 1 << host + "/data/reciter4_128kbps/001001.mp3";
        // Stored values outside 0 to 3, such as 7 or -1, fall back to the first reciter.
        QTest::newRow("7 is the first")
            << qint64(7) << 18 << 110 << host + "/data/reciter1_64kbps/018110.mp3";
        QTest::newRow("-1 is the first") << qint64(-1) << 3 << 9 << host + "/data/reciter1_64kbps/003009.mp3";
    }
    void recitationAddresses() {
        QFETCH(qint64, stored);
        QFETCH(int, surah);
        QFETCH(int, verse);
        QFETCH(QString, url);
        // The host is set for this row and cleared afterwards, so the setting does not reach other
        // tests.
        platform::Config::set("RecitationHost", "http://recite.example:81/");
        QCOMPARE(ReciterTable::VerseAudioURL(ReciterTable::reciterIndex(stored), surah, verse), QUrl(url));
        platform::Config::set("RecitationHost", QString());
    }

    void bookmarkStore() {
        QTemporaryDir dir;
        platform::Preferences prefs(dir.filePath("Preferences.plist"));
        const PageBookmark p50{"50", "آل عمران"}, p10{"10", "البقرة"}, p300{"300", "الكهف"};
        QVERIFY(PageBookmarks::read(prefs).isEmpty());
        // add returns false for a bookmark already stored, here p10 a second time.
        QVERIFY(PageBookmarks::add(prefs, p50));
        QVERIFY(PageBookmarks::add(prefs, p10));
        QVERIFY(!PageBookmarks::add(prefs, p10));
        QVERIFY(PageBookmarks::add(prefs, p300));
        // Bookmarks are read newest first. The stored array's first entry is the newest, kept as a
        // map with page and surah keys.
        QCOMPARE(PageBookmarks::read(prefs), (QList<PageBookmark>{p300, p10, p50}));
        QCOMPARE(prefs.array("bookMarkArray").first().toMap(),
                 (QVariantMap{{"page", "300"}, {"surah", "الكهف"}}));
        // Removed by its values, wherever it is now.
        QVERIFY(PageBookmarks::remove(prefs, p50));
        QVERIFY(!PageBookmarks::remove(prefs, p50));
        QCOMPARE(PageBookmarks::read(prefs), (QList<PageBookmark>{p300, p10}));
    }

    void malformedBookmarks() {
        QTemporaryDir dir;
        platform::Preferences prefs(dir.filePath("Preferences.plist"));
        platform::startLogCapture();
        // A stored value that is not a list reads as no bookmarks and logs "not a list". Reading
        // leaves the value in place, and a later add then gives a list holding only the new
        // bookmark.
        prefs.setString("bookMarkArray", "garbage");
        QVERIFY(PageBookmarks::read(prefs).isEmpty());
        QVERIFY(!platform::takeCapturedLog().filter("not a list").isEmpty());
        QCOMPARE(prefs.object("bookMarkArray"), QVariant("garbage")); // reading leaves it
        QVERIFY(PageBookmarks::add(prefs, {"7", "البقرة"}));
        QCOMPARE(PageBookmarks::read(prefs), (QList<PageBookmark>{{"7", "البقرة"}}));

        // Entries that are not maps, here 42 and "text", are skipped, and the map entry is still
        // read.
        prefs.setArray("bookMarkArray", {QVariantMap{{"page", "9"}, {"surah", "x"}}, 42, "text"});
        QCOMPARE(PageBookmarks::read(prefs), (QList<PageBookmark>{{"9", "x"}}));
    }
};

// QTEST_MAIN runs these slots in declaration order, after initTestCase has loaded the shared
// table.
QTEST_MAIN(PageTableTest)
#include "tst_pagetable.moc"
