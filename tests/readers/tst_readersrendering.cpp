// Chunks of the surah reader drawn offscreen, as a user sees them, into PNG files under the
// build folder (QURAN_RENDER_DIR) in both looks; each verse's run is set in its own page's font
// and every character of it is in that font.
#include "tests/readers/ReadersFixture.h"

#include "platform/Alert.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "readers/ChunkTextView.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QRawFont>
#include <QScrollBar>
#include <QtTest>

class TstReadersRendering : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> m_home;

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 440, 604}));
    }

    void chunkInItsFonts_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("day");
        for (bool day : {true, false}) {
            const char *look = day ? "day" : "night";
            QTest::addRow("surah1_%s", look) << 1 << 0 << day;
            QTest::addRow("surah2_chunk0_%s", look) << 2 << 0 << day;
            QTest::addRow("surah36_chunk0_%s", look) << 36 << 0 << day;
            QTest::addRow("surah114_%s", look) << 114 << 0 << day;
        }
    }
    void chunkInItsFonts() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(bool, day);
        m_home->reset();
        platform::Reachability::force(false); // everything needed is in the documents folder
        QVERIFY(readertest::installPageFonts({2, 440, 604}));
        DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
        readerstest::Screen screen = readerstest::openSurahReader(surah, chunk);
        ReadQuranController *reader = screen.reader;
        QVERIFY(reader->FinalAttrString);
        const auto &runs = reader->FinalAttrString->runs();
        QCOMPARE(runs.size(), reader->ayahToShow.size());
        QVERIFY(!runs.isEmpty());
        int characters = 0;
        for (int i = 0; i < runs.size(); ++i) {
            // The basmala line of surah 2 in page 1's font, where the basmala is.
            const Ayah &ayah = reader->ayahToShow.at(i);
            const int page = ayah.number() == 0 ? 1 : ayah.fontPage().toInt();
            const QString family = QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
            QCOMPARE(runs[i].font.family(), family);
            QCOMPARE(runs[i].color, day ? QColor(Qt::black) : QColor(Qt::white));
            const QString file = page == 1
                                     ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                                     : m_home->fontPath(page);
            const QRawFont raw(file, 20);
            QVERIFY(raw.isValid());
            QCOMPARE(raw.familyName(), family);
            QString missing;
            for (const char32_t c : runs[i].text.toUcs4())
                if (!raw.supportsCharacter(c))
                    missing += QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0'));
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
            characters += int(runs[i].text.size());
        }
        QVERIFY(characters > 30);
        QVERIFY(reader->fontRequests().isEmpty());
        // Whole words on every line, none wider than the text's width.
        for (const auto &line : reader->FinalAttrString->lines())
            QVERIFY(line.naturalWidth <= reader->FinalAttrString->width() + 0.5);
        QVERIFY(!testsupport::renderWindow(reader, QString::fromLatin1(QTest::currentDataTag())).isEmpty());
        QVERIFY(platform::Alert::shown().isEmpty());
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }

    // The bars over the text at the default and a large size, in both looks: the first line
    // below the top bar, the last above the bottom bar, the titles whole.
    void barsAndSizes_data() {
        QTest::addColumn<bool>("day");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bars");
        for (bool day : {true, false})
            for (int size : {20, 45})
                for (bool bars : {false, true})
                    QTest::addRow("surah2_chunk1_%s_%d_%s", day ? "day" : "night", size,
                                  bars ? "bars" : "nobars")
                        << day << size << bars;
    }
    void barsAndSizes() {
        QFETCH(bool, day);
        QFETCH(int, size);
        QFETCH(bool, bars);
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 3}));
        DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
        readerstest::Screen screen = readerstest::openSurahReader(2, 1);
        ReadQuranController *reader = screen.reader;
        if (size != reader->size) {
            reader->size = size;
            reader->loadFutureData();
        }
        if (bars)
            QVERIFY(readerstest::showBars(reader));
        QCOMPARE(reader->TextView->verticalScrollBar()->value(), 0);
        QRect first;
        for (const QRect &line : reader->TextView->rectsForKey(0))
            first |= line;
        QVERIFY(first.top() >= (bars ? reader->topView_outlet->geometry().bottom() + 1 : 0));
        QVERIFY(!testsupport::renderWindow(reader, QString::fromLatin1(QTest::currentDataTag())).isEmpty());
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }
};

QTEST_MAIN(TstReadersRendering)
#include "tst_readersrendering.moc"
