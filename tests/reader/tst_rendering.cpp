// Pages drawn offscreen, as a user would see them, into PNG files under the build folder
// (QURAN_RENDER_DIR); each verse's run is set in its own page's font, every character of it is
// in that font, and no plain space is left in the text shown. Pages 2 and 440 are drawn in both
// looks and at the largest sizes too, to look at their justified lines.
#include "platform/Alert.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "tests/reader/ReaderFixture.h"

#include "ui_ReadControllerTarvel.h"

#include <QRawFont>
#include <QScrollBar>
#include <QtTest>

// Draws sample pages offscreen and checks what the reader shows against each page's own font.
// initTestCase builds the page fonts once and makes the output folder. Each row then resets the
// home, forces the network off, installs only its page's font, opens the reader and waits for the
// page before it checks anything. pageInItsFonts walks the runs of every table section and
// compares each run's family, its spaces and its characters with the raw font. looksAndSizes sets
// idiom, look and font size before opening, resizes to the target window, then checks ink and edge
// colours. Both tests save a PNG under QURAN_RENDER_DIR.
class RenderingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;
    // Every page a row uses is in this list, so initTestCase's font build covers looksAndSizes'
    // pages 1, 2, 440 and 604 too.
    const QList<int> m_pages{1, 2, 50, 187, 300, 440, 604};

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts(m_pages));
        // Made before any row runs, so the later PNG saves have a folder to write into.
        QDir().mkpath(qEnvironmentVariable("QURAN_RENDER_DIR"));
    }

    void pageInItsFonts_data() {
        QTest::addColumn<int>("page");
        for (int page : m_pages)
            QTest::addRow("page %d", page) << page;
    }
    void pageInItsFonts() {
        QFETCH(int, page);
        m_home->reset();
        platform::Reachability::force(false); // everything needed is in the documents folder
        QVERIFY(readertest::installPageFonts({page}));
        readertest::Screen screen = readertest::openReader(page);
        QVERIFY(readertest::waitForPage(screen.reader, page));

        // The page is zero-padded to three digits, so page 50 gives AQF_P050_HA and page 1 gives
        // AQF_P001_HA.
        const QString family = QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
        // Page 1's font is read from the bundle, while every other page's comes from the font path
        // of the home that installPageFonts filled.
        const QString file =
            page == 1 ? platform::Paths::bundleResource("AQF_P001_HA.ttf") : m_home->fontPath(page);
        // The size only loads the font; family and character coverage do not depend on it.
        const QRawFont raw(file, 20);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), family);

        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        int verseCharacters = 0;
        for (int section = 0; section < table->numberOfSections(); ++section) {
            const QList<readertest::Run> runs = readertest::sectionRuns(screen.reader, section);
            QVERIFY(!runs.isEmpty());
            for (const readertest::Run &run : runs) {
                QCOMPARE(run.family, family);
                QVERIFY2(!run.text.contains(QLatin1Char(' ')), qPrintable(run.text));
                QString missing;
                // Code points come from toUcs4, so a character outside the basic plane is checked
                // once rather than as two surrogate halves. Each missing one is listed as U+ and
                // at least four hex digits, so the failure message names them all.
                for (const char32_t c : run.text.toUcs4())
                    if (!raw.supportsCharacter(c))
                        missing += QStringLiteral("U+%1 ").arg(uint(c), 4, 16, QLatin1Char('0'));
                QVERIFY2(missing.isEmpty(), qPrintable(missing));
                // This counts UTF-16 units, and the check against 100 below keeps a page whose
                // runs came out almost empty from passing.
                verseCharacters += int(run.text.size());
            }
        }
        QVERIFY(verseCharacters > 100);

        const QString png =
            qEnvironmentVariable("QURAN_RENDER_DIR") + QStringLiteral("/page_%1.png").arg(page);
        // The whole navigation stack is grabbed, so the PNG shows what a user would see in the
        // window.
        QVERIFY(screen.stack->grab().save(png));
        // A load that fell back to an alert fails the row even when the text checks passed.
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    void looksAndSizes_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("day");
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("window");
        // This gives eight rows for pages 2 and 440: night and day, at 30pt in a 390×844 phone
        // window and at 70pt in a 768×1024 tablet window. The loop below adds eight more phone
        // rows for pages 1 and 604 at 25 and 30pt. A tag such as page_440_day_70pt becomes the
        // PNG's name.
        for (int page : {2, 440})
            for (bool day : {false, true}) {
                const char *look = day ? "day" : "night";
                QTest::addRow("page_%d_%s_30pt", page, look)
                    << page << day << "phone" << 30 << QSize(390, 844);
                QTest::addRow("page_%d_%s_70pt", page, look)
                    << page << day << "tablet" << 70 << QSize(768, 1024);
            }
        // Where a verse's end mark came first on a line before.
        for (int page : {1, 604})
            for (bool day : {false, true})
                for (int size : {25, 30})
                    QTest::addRow("page_%d_%s_%dpt", page, day ? "day" : "night", size)
                        << page << day << "phone" << size << QSize(390, 844);
    }
    void looksAndSizes() {
        QFETCH(int, page);
        QFETCH(bool, day);
        QFETCH(QString, idiom);
        QFETCH(int, size);
        QFETCH(QSize, window);
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({page}));
        // Idiom, look and size are set before openReader, so the first layout already uses them.
        platform::Config::set("Idiom", idiom);
        platform::Preferences::standard().setString("Day", day ? "1" : "0");
        platform::Preferences::standard().setInteger("FontSize", size);
        readertest::Screen screen = readertest::openReader(page);
        // The result is kept rather than verified at once, so that Idiom is cleared at the line
        // below even when the wait fails. A failing QVERIFY returns early and would otherwise
        // leave the tablet idiom set for the next row.
        const bool shown = readertest::waitForPage(screen.reader, page);
        bool laidOutAgain = true;
        // The resize happens only when the window differs, and the page is waited for again so the
        // checks see the layout at the new width.
        if (screen.stack->size() != window) {
            screen.stack->resize(window);
            laidOutAgain = readertest::waitForPage(screen.reader, page);
        }
        platform::Config::set("Idiom", QString());
        QVERIFY(shown && laidOutAgain);

        // Text is black by day and white at night; the background checked below is the opposite
        // colour.
        const QColor ink = day ? Qt::black : Qt::white;
        for (const readertest::Run &run : readertest::sectionRuns(screen.reader, 0))
            QCOMPARE(run.color, ink);
        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        // A hidden scroll bar means the whole page fits the window at this size.
        QVERIFY(!table->verticalScrollBar()->isVisible());
        const QImage image = screen.stack->grab().toImage();
        // The page's own background reaches the window's edges: no scroll bar's grey.
        const QPoint edge = table->mapTo(screen.stack.get(), QPoint(table->width() - 2, table->height() / 2));
        QCOMPARE(image.pixelColor(edge), day ? QColor(Qt::white) : QColor(Qt::black));
        QVERIFY(image.save(qEnvironmentVariable("QURAN_RENDER_DIR") + QLatin1Char('/') +
                           QLatin1String(QTest::currentDataTag()) + QStringLiteral(".png")));
    }
};

QTEST_MAIN(RenderingTest)
#include "tst_rendering.moc"
