// The verse-run readers draw no page font that names its page but cannot be drawn as it should
// (one of an older page-font set, or one whose shaping tables HarfBuzz does not take): the
// surah reader removes such a file, draws the chunk in a stand-in and fetches the font again;
// served so, the font is never kept.
#include "tests/readers/ReadersFixture.h"

#include "platform/Alert.h"
#include "platform/FontFile.h"
#include "platform/Log.h"
#include "store/DataManagerHey.h"
#include "tests/support/Files.h"
#include "tests/support/PageFontBytes.h"

#include <QtTest>

using namespace readerstest;

namespace {

QByteArray spoiltPage2(const QString &how) {
    const QByteArray font = testsupport::fileBytes(readertest::fontCache() + QStringLiteral("/page_2.ttf"));
    if (how == QLatin1String("older set"))
        return testsupport::ofPageFontSet(font, 1);
    if (how == QLatin1String("GSUB noise"))
        return testsupport::withNoisyTables(font, {"GSUB"});
    return {};
}

// The families the chunk's verses of page 2 are drawn in, and whether each is shaped in a page
// font read for it (a stand-in is not).
QStringList page2Families(const ReadQuranController *reader) {
    QStringList families;
    const auto &runs = reader->FinalAttrString->runs();
    for (int i = 0; i < runs.size() && i < reader->ayahToShow.size(); ++i) {
        if (reader->ayahToShow.at(i).number() == 0)
            continue; // the basmala line, in page 1's font
        const QString family =
            runs[i].font.family() + (runs[i].shaping ? QString() : QStringLiteral(" (stand-in)"));
        if (!families.contains(family))
            families << family;
    }
    return families;
}

} // namespace

class TstReadersFontCheck : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        QVERIFY(readertest::makePageFonts({2}));
    }
    void init() {
        home->reset();
        peers->clearRequests();
        peers->clearCannedAnswers();
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }

    // Left on the device by an older maker, or spoilt there: the surah reader removes it and
    // draws the chunk again in the font fetched anew.
    void unusableFileOnTheDeviceIsReplaced_data() {
        QTest::addColumn<QString>("spoilt");
        QTest::addColumn<QString>("why");
        QTest::newRow("older set") << "older set"
                                   << "a font of another set";
        QTest::newRow("GSUB noise") << "GSUB noise"
                                    << "a font whose substitution table (GSUB)";
    }
    void unusableFileOnTheDeviceIsReplaced() {
        QFETCH(QString, spoilt);
        QFETCH(QString, why);
        const QByteArray bytes = spoiltPage2(spoilt);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(testsupport::writeBytes(home->fontPath(2), bytes));
        platform::startLogCapture();
        Screen screen = openSurahReader(2, 0);
        ReadQuranController *reader = screen.reader;
        QVERIFY(reader->FinalAttrString);
        QTRY_COMPARE_WITH_TIMEOUT(page2Families(reader), QStringList{QStringLiteral("AQF_P002_HA")}, 30000);
        QCOMPARE(readertest::requestedPaths(*peers, QStringLiteral("/Quran_fonts/")),
                 QStringList{QStringLiteral("page_2.ttf")});
        QCOMPARE(platform::pageFontProblem(testsupport::fileBytes(home->fontPath(2)),
                                           QStringLiteral("AQF_P002_HA")),
                 QString());
        const QStringList log = platform::takeCapturedLog();
        QVERIFY2(!log.filter("The font file of page 2 is " + why).isEmpty(), qPrintable(log.join('\n')));
        QVERIFY2(!log.filter("gives no font AQF_P002_HA; fetching it again").isEmpty(),
                 qPrintable(log.join('\n')));
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // Served with its substitution table spoilt: never kept, the chunk stays in its stand-in,
    // and the reader does not ask over and over.
    void servedWithSpoiltTablesIsNeverDrawn() {
        peers->setCannedAnswer(QStringLiteral("/Quran_fonts/page_2.ttf"),
                               spoiltPage2(QStringLiteral("GSUB noise")));
        platform::startLogCapture();
        Screen screen = openSurahReader(2, 0);
        ReadQuranController *reader = screen.reader;
        QStringList log;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(log << platform::takeCapturedLog())
                 .filter("the answer is a font whose substitution table (GSUB) HarfBuzz does "
                         "not take")
                 .isEmpty(),
            30000);
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(home->fontPath(2)));
        QCOMPARE(page2Families(reader).size(), 1);
        QVERIFY(page2Families(reader).first().endsWith(QStringLiteral("(stand-in)")));
        QCOMPARE(readertest::requestedPaths(*peers, QStringLiteral("/Quran_fonts/")),
                 QStringList{QStringLiteral("page_2.ttf")});
    }
};

QTEST_MAIN(TstReadersFontCheck)
#include "tst_readersfontcheck.moc"
