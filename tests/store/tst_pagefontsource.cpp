// The page-font source against a real HTTP server on 127.0.0.1 and real fonts, without a window:
// each way of fetching, what it says, and what it leaves on disk.
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ShapingFont.h"
#include "store/DataManagerHey.h"
#include "store/PageFontSource.h"
#include "tests/support/PageFontBytes.h"
#include "tests/support/TempHome.h"
#include "tools/peers/peerserver.h"

#include <QSignalSpy>
#include <QtTest>

using Fetching = PageFontSource::Fetching;
using Failure = PageFontSource::Failure;
using Behaviour = peers::PeerServer::Behaviour;

// Registering Fetching as a metatype lets it serve as a QTest data column, which addColumn and
// QFETCH need.
Q_DECLARE_METATYPE(PageFontSource::Fetching)

class PageFontSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    std::unique_ptr<peers::PeerServer> m_server;
    // Filled once in initTestCase with pages 7, 8 and 9 only, and shared by every test's server.
    QTemporaryDir m_serverFonts;
    // Bytes of the bundled page-1 font, from which every page's font in these tests is derived.
    QByteArray m_pageOne;

    // The page-1 font renamed by the server's helper so it is named for the given page.
    QByteArray fontOf(int page) const { return peers::PeerServer::renamedPageFont(m_pageOne, page); }
    // Where a page's font lies on the device: the documents folder of the current test's temporary
    // home.
    QString onDevice(int page) const { return QStringLiteral("%1/page_%2.ttf").arg(m_home->documents()).arg(page); }
    void put(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Counts the requests the server recorded for exactly this page's font path; each match adds
    // the bool as 0 or 1.
    int fetchesOf(int page) const {
        int n = 0;
        for (const peers::Request &r : m_server->requests())
            n += r.path == QStringLiteral("/Quran_fonts/page_%1.ttf").arg(page);
        return n;
    }
    // What the source said, in order: "waiting 7", "ready 7", "failed 7 GaveUp".
    struct Said {
        QStringList lines;
        // Each signal of the source becomes one line in `lines`; the connections use the source as
        // context, so they last as long as it does.
        explicit Said(PageFontSource &source) {
            connect(&source, &PageFontSource::waiting, &source,
                    [this](int page) { lines << QStringLiteral("waiting %1").arg(page); });
            connect(&source, &PageFontSource::ready, &source,
                    [this](int page, std::shared_ptr<const platform::ShapingFont> font) {
                        lines << QStringLiteral("ready %1%2").arg(page).arg(font ? "" : " without a font");
                    });
            connect(&source, &PageFontSource::failed, &source, [this](int page, Failure reason) {
                // Indexed by int(reason), so this only reads right while Failure's values run 0,
                // 1, 2 in this order.
                static const char *names[] = {"Offline", "GaveUp", "NotReceived"};
                lines << QStringLiteral("failed %1 %2").arg(page).arg(names[int(reason)]);
            });
        }
    };

private slots:
    void initTestCase() {
        QFile font(platform::Paths::bundleResource("AQF_P001_HA.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        m_pageOne = font.readAll();
        for (int page : {7, 8, 9})
            put(QStringLiteral("%1/page_%2.ttf").arg(m_serverFonts.path()).arg(page), fontOf(page));
    }

    // Each test gets a fresh home and server; PageFontURL points fetches at that server, and
    // reachability is forced online until a test says otherwise.
    void init() {
        m_home = std::make_unique<testsupport::TempHome>();
        m_server = std::make_unique<peers::PeerServer>();
        m_server->setFontsDirectory(m_serverFonts.path());
        QVERIFY(m_server->listen());
        platform::Config::set("PageFontURL", m_server->baseUrl().toString());
        platform::Reachability::force(true);
        platform::HttpClient::setTransferTimeout(60000);
    }

    void cleanup() {
        DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
        // Transfers a test started may still be running on the shared DataManagerHey; waiting here
        // keeps them from writing into the next test's home or hitting a server already gone.
        QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 20000);
        platform::ShapingFont::letGoOfUnkept();
        m_server.reset();
        m_home.reset();
        platform::Reachability::unforce();
    }

    // A usable font on the device is ready at once, whatever the way of fetching, and nothing is
    // asked for; a missing one comes (or not) by the source's way.
    void missingFontComesByTheSourcesWay_data() {
        QTest::addColumn<Fetching>("fetching");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("fetches");
        QTest::newRow("at the head of the chain") << Fetching::Priority << QStringList{"waiting 7", "ready 7"} << 1;
        QTest::newRow("one file") << Fetching::Single << QStringList{"waiting 7", "ready 7"} << 1;
        QTest::newRow("never") << Fetching::Never << QStringList{} << 0;
    }
    void missingFontComesByTheSourcesWay() {
        QFETCH(Fetching, fetching);
        QFETCH(QStringList, said);
        QFETCH(int, fetches);
        // Page 8 is put on the device, so only page 7 has to come from the server.
        put(onDevice(8), fontOf(8));
        PageFontSource source(fetching);
        Said heard(source);
        QVERIFY(source.ensure(8, 25));
        // Page 1 needs no file in the documents folder, so ensure is true and no signal follows.
        QVERIFY(source.ensure(1, 25)); // ships with the application
        QVERIFY(heard.lines.isEmpty());

        // Page 7 is missing, so ensure answers false at once and the outcome comes only through
        // the signals.
        QVERIFY(!source.ensure(7, 25));
        QTRY_COMPARE_WITH_TIMEOUT(heard.lines, said, 20000);
        // The extra wait shows that nothing more is said after the expected lines, not only that
        // they arrived.
        QTest::qWait(50);
        QCOMPARE(heard.lines, said);
        QCOMPARE(fetchesOf(7), fetches);
        // requests() lists the pages this source asked for: {7} for the fetching ways, empty for
        // Never.
        QCOMPARE(source.requests(), fetches ? QList<int>{7} : QList<int>{});
        QCOMPARE(bool(PageFontSource::font(7, 25)), fetches > 0);
        if (fetches)
            QVERIFY(source.ensure(7, 25));
    }

    // A file of no use (another page's, of an older set, damaged) goes before anything is asked
    // for, in every way of fetching; offline the page reader's way keeps it, since nothing could
    // replace it.
    void fileOfNoUseGoes_data() {
        QTest::addColumn<Fetching>("fetching");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("kept");
        QTest::newRow("head, cut short") << Fetching::Priority << true << QByteArray("not a font") << false;
        QTest::newRow("head, cut short, offline") << Fetching::Priority << false << QByteArray("not a font") << true;
        QTest::newRow("one file, cut short") << Fetching::Single << true << QByteArray("not a font") << false;
        QTest::newRow("never, cut short") << Fetching::Never << true << QByteArray("not a font") << false;
        QTest::newRow("never, cut short, offline") << Fetching::Never << false << QByteArray("not a font") << false;
    }
    void fileOfNoUseGoes() {
        QFETCH(Fetching, fetching);
        QFETCH(bool, online);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, kept);
        put(onDevice(9), bytes);
        platform::Reachability::force(online);
        PageFontSource source(fetching);
        Said heard(source);
        QVERIFY(!source.ensure(9, 25));
        // Kept means the file is still there at its original size; only the row "head, cut short,
        // offline" expects that.
        QCOMPARE(QFileInfo::exists(onDevice(9)) && QFile(onDevice(9)).size() == bytes.size(), kept);
        if (fetching == Fetching::Priority && !online)
            QCOMPARE(heard.lines, QStringList{"failed 9 Offline"});
    }

    void anotherPagesFontAndAnOlderSetGo_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another page's") << QByteArray("page 3");
        QTest::newRow("an older set") << QByteArray("older set");
    }
    void anotherPagesFontAndAnOlderSetGo() {
        QFETCH(QByteArray, bytes);
        // The "page 3" row stores page 3's font under page 9's name; the other row stores page 9's
        // own font relabelled as set 1.
        const QByteArray font = bytes == "page 3" ? fontOf(3) : testsupport::ofPageFontSet(fontOf(9), 1);
        put(onDevice(9), font);
        // font() already refuses such a file before any source looks at it; ensure then deletes it
        // even with Fetching::Never.
        QVERIFY(!PageFontSource::font(9, 25));
        PageFontSource source(Fetching::Never);
        QVERIFY(!source.ensure(9, 25));
        QVERIFY(!QFileInfo::exists(onDevice(9)));
    }

    // The page reader's way: a font that does not come is asked for kRequestsPerPage times, then
    // the source gives up until the reader asks to show a page again; offline it says so at once.
    void headOfTheChainGivesUp() {
        m_server->setBehaviour("/Quran_fonts/page_8.ttf", Behaviour::NotFound);
        PageFontSource source(Fetching::Priority);
        Said heard(source);
        // Each ask yields two lines, "waiting 8" then "failed 8 NotReceived", so the loop waits
        // for 2, then 4 lines.
        for (int ask = 0; ask < PageFontSource::kRequestsPerPage; ++ask) {
            QVERIFY(!source.ensure(8, 25));
            QTRY_COMPARE_WITH_TIMEOUT(heard.lines.size(), 2 * (ask + 1), 20000);
        }
        // One ask past the limit fails with GaveUp at once and sends no request; the expected
        // lists hold two asks, so this test passes only while kRequestsPerPage is 2.
        QVERIFY(!source.ensure(8, 25));
        QCOMPARE(heard.lines, (QStringList{"waiting 8", "failed 8 NotReceived", "waiting 8",
                                           "failed 8 NotReceived", "failed 8 GaveUp"}));
        QCOMPARE(source.requests(), (QList<int>{8, 8}));

        heard.lines.clear();
        // startRequest stands for the reader showing a page again; it ends the giving up, so page
        // 8 is fetched anew and arrives now that the server serves it.
        source.startRequest();
        m_server->setBehaviour("/Quran_fonts/page_8.ttf", Behaviour::Normal);
        QVERIFY(!source.ensure(8, 25));
        QTRY_COMPARE_WITH_TIMEOUT(heard.lines, (QStringList{"waiting 8", "ready 8"}), 20000);

        heard.lines.clear();
        // Offline the failure is said synchronously, with no "waiting" line and no request.
        platform::Reachability::force(false);
        QVERIFY(!source.ensure(7, 25));
        QCOMPARE(heard.lines, QStringList{"failed 7 Offline"});
    }

    // One file at a time: a page already on its way is not asked for again.
    void oneFileIsAskedForOnceWhileOnItsWay() {
        // Slow keeps page 7 on its way for 300 ms, long enough for the second ensure to find it
        // still in transit.
        m_server->setBehaviour("/Quran_fonts/page_7.ttf", Behaviour::Slow);
        m_server->setSlowDuration(300);
        PageFontSource source(Fetching::Single);
        Said heard(source);
        QVERIFY(!source.ensure(7, 25));
        // The second ensure while page 7 is on its way adds no request, no line and no entry in
        // requests().
        QVERIFY(!source.ensure(7, 25));
        QTRY_COMPARE_WITH_TIMEOUT(heard.lines, (QStringList{"waiting 7", "ready 7"}), 20000);
        QCOMPARE(fetchesOf(7), 1);
        QCOMPARE(source.requests(), QList<int>{7});
    }

    // A source gone (its reader closed) hears no answer.
    void aSourceGoneHearsNothing() {
        auto *source = new PageFontSource(Fetching::Priority);
        bool answered = false;
        connect(source, &PageFontSource::ready, this, [&] { answered = true; });
        QVERIFY(!source->ensure(7, 25));
        // Deleting the source while page 7 is on its way does not stop the transfer, which still
        // writes the file below; with its sender destroyed, the connection to ready is gone.
        delete source;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(onDevice(7)), 20000);
        // The extra wait gives a late ready signal time to show up before checking that none came.
        QTest::qWait(100);
        QVERIFY(!answered);
    }
};

QTEST_MAIN(PageFontSourceTest)
#include "tst_pagefontsource.moc"
