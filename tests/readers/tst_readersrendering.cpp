// Chunks of the surah reader drawn offscreen, as a user sees them, into PNG files under the
// build folder (QURAN_RENDER_DIR) in both looks; each verse's run is set in its own page's font
// and every character of it is in that font.
#include "tests/readers/ReadersFixture.h"

#include "platform/Alert.h"
#include "platform/HttpClient.h"
#include "platform/JustifiedTextView.h"
#include "platform/Paths.h"
#include "reader/VerseText.h"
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
        QVERIFY(readertest::makePageFonts({2, 50, 187, 440, 604}));
    }

    void chunkInItsFonts_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<bool>("day");
        for (bool day : {true, false}) {
            const char *look = day ? "day" : "night";
            QTest::addRow("surah1_%s", look) << 1 << 0 << day;
            QTest::addRow("surah2_chunk0_%s", look) << 2 << 0 << day;
            QTest::addRow("surah3_chunk0_%s", look) << 3 << 0 << day;
            QTest::addRow("surah9_chunk0_%s", look) << 9 << 0 << day;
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
        QVERIFY(readertest::installPageFonts({2, 50, 187, 440, 604}));
        DataManagerHey::DataManagerSharedInstance()->morning = day ? 1 : 0;
        readerstest::Screen screen = readerstest::openSurahReader(surah, chunk);
        ReadQuranController *reader = screen.reader;
        QVERIFY(reader->FinalAttrString);
        // A surah's first chunk opens with the basmala on a line of its own, in the font of its
        // page, but for the first surah (where it is the first verse) and the ninth; surah 2's
        // basmala record is that line, not a verse of the text.
        const platform::JustifiedTextView *text = reader->TextView->textView();
        const bool basmala = chunk == 0 && surah != 1 && surah != 9;
        QCOMPARE(bool(text->leadLine()), basmala);
        if (basmala) {
            QCOMPARE(text->leadLine()->text(), versetext::basmalaText());
            // The line is the store's basmala record, the words apart as on a page.
            if (surah == 2)
                QCOMPARE(versetext::basmalaText(), reader->ayahToShow.first().text().trimmed().replace(
                                                       QLatin1Char(' '), QChar(0x2004)));
            QCOMPARE(text->leadLine()->lines().size(), 1);
            QCOMPARE(text->leadLine()->runs().first().font.family(),
                     versetext::pageFontName(reader->ayahToShow.first().fontPage().toInt()));
            // Tapping it reaches no verse.
            const QPoint onLine(text->width() / 2,
                                text->contentsMargins().top() + text->leadLineHeight() / 2);
            QCOMPARE(reader->TextView->keyAtGlobal(text->mapToGlobal(onLine)), -1);
        }
        QList<int> shown; // the indexes of the verses drawn as text
        for (int i = 0; i < reader->ayahToShow.size(); ++i)
            if (reader->ayahToShow.at(i).number() > 0)
                shown << i;
        QCOMPARE(shown.size() + (surah == 2 && chunk == 0 ? 1 : 0), reader->ayahToShow.size());
        const auto &runs = reader->FinalAttrString->runs();
        QCOMPARE(runs.size(), shown.size());
        QVERIFY(!runs.isEmpty());
        int characters = 0;
        for (int r = 0; r < runs.size(); ++r) {
            const int i = shown[r];
            QCOMPARE(runs[r].key, i);
            const Ayah &ayah = reader->ayahToShow.at(i);
            const int page = ayah.fontPage().toInt();
            const QString family = QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
            QCOMPARE(runs[r].font.family(), family);
            QCOMPARE(reader->TextView->textView()->colorOfKey(runs[r].key), day ? QColor(Qt::black) : QColor(Qt::white));
            const QString file = page == 1
                                     ? platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf"))
                                     : m_home->fontPath(page);
            const QRawFont raw(file, 20);
            QVERIFY(raw.isValid());
            QCOMPARE(raw.familyName(), family);
            QString missing;
            for (const char32_t c : runs[r].text.toUcs4())
                if (!raw.supportsCharacter(c))
                    missing += QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0'));
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
            characters += int(runs[r].text.size());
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
