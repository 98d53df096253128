// A page font that names its page but cannot be drawn as it should (one of an older page-font
// set, or one whose shaping tables HarfBuzz does not take, which draws every letter unjoined) is
// never drawn. On the device it is removed and fetched again when a user turns to its page;
// served so, it is never kept, asked for within the reader's limit, and the connection alert
// says the page cannot be shown.
#include "platform/Alert.h"
#include "platform/FontFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/Files.h"
#include "tests/support/PageFontBytes.h"

#include "ui_ReadControllerTarvel.h"

#include <QtTest>

namespace {

const QString kConnectionError =
    QStringLiteral("Connection error - check your internet connection and try again");

QString family(int page) {
    return QStringLiteral("AQF_P%1_HA").arg(page, 3, 10, QLatin1Char('0'));
}

// Page 6's font as the maker makes it, spoilt as the row says.
QByteArray spoiltPage6(const QString &how) {
    const QByteArray font = testsupport::fileBytes(readertest::fontCache() + QStringLiteral("/page_6.ttf"));
    if (how == QLatin1String("older set"))
        return testsupport::ofPageFontSet(font, 1);
    if (how == QLatin1String("GSUB noise"))
        return testsupport::withNoisyTables(font, {"GSUB"});
    if (how == QLatin1String("GSUB, GPOS and GDEF noise"))
        return testsupport::withNoisyTables(font, {"GSUB", "GPOS", "GDEF"});
    return {};
}

} // namespace

class PageFontCheckTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();

    // From page 5 to page 6 as a user turns: the forward arrow, or a rightward drag across the
    // page through the window.
    static void turnForward(ReadControllerTarvel *reader, const QString &how) {
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        if (how == QLatin1String("arrow")) {
            readertest::clickAt(ui->topLeftBtn_outlet);
            return;
        }
        QWidget *window = reader->window();
        const QPoint middle = readertest::centreOnWindow(ui->myQuranTable_outlet);
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, middle - QPoint(80, 0));
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(window->windowHandle(), middle - QPoint(80, 0) + QPoint(80 * step / 3, step));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, middle + QPoint(80, 6));
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({5, 6, 7, 8, 9}));
    }
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({5, 7, 8, 9}));
        readertest::fillOtherPages({6});
    }
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 30000);
        QCOMPARE(dm->NeedsToDownload, -1);
        platform::Reachability::unforce();
    }

    // Left on the device by an older maker, or spoilt there: removed when the page is reached,
    // fetched again, and the page drawn in the font that came.
    void unusableFileOnTheDeviceIsReplaced_data() {
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<QString>("turn");
        QTest::addColumn<QString>("why");
        QTest::addColumn<bool>("day");
        QTest::newRow("older set, arrow, day") << "older set"
                                               << "arrow"
                                               << "a font of another set" << true;
        QTest::newRow("GSUB noise, swipe, night") << "GSUB noise"
                                                  << "swipe"
                                                  << "a font whose substitution table (GSUB)" << false;
    }
    void unusableFileOnTheDeviceIsReplaced() {
        QFETCH(QString, spoilt);
        QFETCH(QString, turn);
        QFETCH(QString, why);
        QFETCH(bool, day);
        platform::Preferences::standard().setString(QStringLiteral("Day"),
                                                    day ? QStringLiteral("1") : QStringLiteral("0"));
        const QByteArray bytes = spoiltPage6(spoilt);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(testsupport::writeBytes(m_home->fontPath(6), bytes));
        auto server = readertest::startPeers();
        QVERIFY(server);
        platform::startLogCapture();
        readertest::Screen screen = readertest::openReader(5);
        QVERIFY(readertest::waitForPage(screen.reader, 5));
        QSignalSpy reloads(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        turnForward(screen.reader, turn);
        QTRY_VERIFY_WITH_TIMEOUT(!reloads.isEmpty() && reloads.last().value(0).toInt() == 6, 60000);

        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(6)});
        QCOMPARE(readertest::requestedPaths(*server, "/Quran_fonts/"), QStringList{"page_6.ttf"});
        const QByteArray kept = testsupport::fileBytes(m_home->fontPath(6));
        QCOMPARE(platform::pageFontProblem(kept, family(6)), QString());
        const QStringList log = platform::takeCapturedLog();
        QVERIFY2(!log.filter("The font file of page 6 is " + why).isEmpty(), qPrintable(log.join('\n')));
        QVERIFY2(!log.filter("gives no font AQF_P006_HA; fetching it again").isEmpty(),
                 qPrintable(log.join('\n')));
        QVERIFY(platform::Alert::shown().isEmpty());
        screen.reader->outlets()->myQuranTable_outlet->viewport()->grab();
        QVERIFY(readertest::render(screen.stack.get(),
                                   QStringLiteral("page6-fetched-again-%1-%2")
                                       .arg(spoilt.section(' ', 0, 0).toLower(),
                                            day ? QStringLiteral("day") : QStringLiteral("night"))));
    }

    // Served with its shaping tables spoilt: never kept, asked for within the reader's limit,
    // then the connection alert; the table still shows page 5.
    void servedWithSpoiltTablesIsNeverDrawn_data() {
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<QString>("turn");
        QTest::newRow("GSUB noise, arrow") << "GSUB noise"
                                           << "arrow";
        QTest::newRow("GSUB, GPOS and GDEF noise, swipe") << "GSUB, GPOS and GDEF noise"
                                                          << "swipe";
    }
    void servedWithSpoiltTablesIsNeverDrawn() {
        QFETCH(QString, spoilt);
        QFETCH(QString, turn);
        const QByteArray bytes = spoiltPage6(spoilt);
        QVERIFY(!bytes.isEmpty());
        QFile::remove(m_home->fontPath(6));
        auto server = readertest::startPeers();
        QVERIFY(server);
        server->setCannedAnswer("/Quran_fonts/page_6.ttf", bytes);
        platform::startLogCapture();
        readertest::Screen screen = readertest::openReader(5);
        QVERIFY(readertest::waitForPage(screen.reader, 5));
        QSignalSpy reloads(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        turnForward(screen.reader, turn);
        QTRY_COMPARE_WITH_TIMEOUT(readertest::alertMessages(), QStringList{kConnectionError}, 30000);
        QTRY_VERIFY(!dm->isDownloading);
        QCOMPARE(screen.reader->pageNumber, 6);
        QVERIFY(reloads.isEmpty());
        QCOMPARE(readertest::pageFamilies(screen.reader), QStringList{family(5)});
        QVERIFY(!QFileInfo::exists(m_home->fontPath(6)));
        const QStringList log = platform::takeCapturedLog();
        QVERIFY2(!log.filter("the answer is a font whose substitution table (GSUB) HarfBuzz does not take")
                      .isEmpty(),
                 qPrintable(log.join('\n')));
        QVERIFY(!log.filter("The font of page 6 did not come after 2 requests").isEmpty());
        // Asked for within the limit (each request costs the chain a try or two), and no more once
        // the alert is up and the chain has ended.
        const qsizetype asked = readertest::requestedPaths(*server, "/Quran_fonts/").count("page_6.ttf");
        QVERIFY2(asked >= 2 && asked <= 6, qPrintable(QString::number(asked)));
        QTest::qWait(300);
        QCOMPARE(readertest::requestedPaths(*server, "/Quran_fonts/").count("page_6.ttf"), asked);
        QCOMPARE(readertest::alertMessages().size(), 1);
        QVERIFY(!platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
    }
};

QTEST_MAIN(PageFontCheckTest)
#include "tst_pagefontcheck.moc"
