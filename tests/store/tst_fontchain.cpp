// The page-font chain against a real HTTP server on 127.0.0.1: pages in order from 2, requests
// at the head of the line, and every way a transfer can fail leaving no font behind.
#include "platform/Config.h"
#include "platform/FontFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/DataManagerHey.h"
#include "tests/support/PageFontBytes.h"
#include "tests/support/TempHome.h"
#include "tools/peers/peerserver.h"

#include <QtTest>

using Behaviour = peers::PeerServer::Behaviour;

class FontChainTest : public QObject {
    Q_OBJECT

    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();
    std::unique_ptr<testsupport::TempHome> m_home;
    std::unique_ptr<peers::PeerServer> m_server;
    QTemporaryDir m_serverFonts;

    static QString fontPath(const QString &folder, int page) {
        return QStringLiteral("%1/page_%2.ttf").arg(folder).arg(page);
    }
    // The documents folder holds every page's font but those listed.
    void fillDocumentsExcept(const QList<int> &missing) {
        for (int page = 2; page <= 604; ++page)
            if (!missing.contains(page)) {
                QFile f(fontPath(m_home->documents(), page));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
    }
    QStringList fontRequests() const {
        QStringList paths;
        for (const peers::Request &r : m_server->requests())
            if (r.path.startsWith("/Quran_fonts/"))
                paths << r.path.mid(13);
        return paths;
    }
    void waitForTheChainToEnd() { QTRY_VERIFY_WITH_TIMEOUT(!dm->isDownloading, 20000); }
    QStringList leftovers() const {
        return QDir(m_home->documents())
            .entryList({"*.download", "*.part", "*.tmp"}, QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase() {
        // The server hands out a real font for every page it is asked for, named for that page.
        QFile font(platform::Paths::bundleResource("AQF_P001_HA.ttf"));
        QVERIFY(font.open(QIODevice::ReadOnly));
        const QByteArray bytes = font.readAll();
        for (int page = 2; page <= 604; ++page) {
            QFile out(fontPath(m_serverFonts.path(), page));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.write(peers::PeerServer::renamedPageFont(bytes, page)) == bytes.size());
        }
    }

    void init() {
        m_home = std::make_unique<testsupport::TempHome>();
        m_server = std::make_unique<peers::PeerServer>();
        m_server->setFontsDirectory(m_serverFonts.path());
        QVERIFY(m_server->listen());
        platform::Config::set("PageFontURL", m_server->baseUrl().toString());
        platform::Reachability::force(true);
        platform::HttpClient::setTransferTimeout(60000);
        platform::HttpClient::setTransferDeadline(120000);
        QCOMPARE(dm->NeedsToDownload, -1);
        QVERIFY(!dm->isDownloading);
        dm->lastDownloadPage = 0;
    }
    void cleanup() {
        waitForTheChainToEnd();
        platform::HttpClient::setLowSpeedLimit(300, 15000);
        platform::Reachability::unforce();
        m_server.reset();
        m_home.reset();
    }

    void everyFontPresent() {
        fillDocumentsExcept({});
        int calls = 0;
        dm->downloadFontNumber_OnComplete(2, [&](bool ok) { calls += ok ? 1 : 100; });
        QVERIFY(!dm->isDownloading); // passed in one go
        QCOMPARE(calls, 1);          // at page 10
        QVERIFY(m_server->requests().isEmpty());
    }

    void offline() {
        platform::Reachability::force(false);
        int calls = 0;
        dm->downloadFontNumber_OnComplete(2, [&](bool ok) { calls += ok ? 1 : 100; });
        QCOMPARE(calls, 1);
        QVERIFY(!dm->isDownloading);
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
    }

    void onlyPage3Missing() {
        fillDocumentsExcept({3});
        int calls = 0;
        dm->downloadFontNumber_OnComplete(2, [&](bool) { ++calls; });
        QVERIFY(dm->isDownloading);
        waitForTheChainToEnd();
        QCOMPARE(fontRequests(), QStringList{"page_3.ttf"});
        QVERIFY(QFileInfo::exists(fontPath(m_home->documents(), 3)));
        QVERIFY(platform::isExcludedFromBackup(fontPath(m_home->documents(), 3)));
        QVERIFY(!QFileInfo::exists(fontPath(m_home->documents(), 1)));
        QCOMPARE(calls, 1);
        QVERIFY(leftovers().isEmpty());
    }

    // A request made while page 40 is on its way: 40, then the request's pages, then the chain
    // resumes at 41 and fetches whatever is still missing.
    void priorityRequest_data() {
        QTest::addColumn<QList<int>>("missing");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("page 300") << QList<int>{40, 41, 300, 301, 302, 303} << 300
                                  << QStringList{"page_40.ttf",  "page_300.ttf", "page_301.ttf",
                                                 "page_302.ttf", "page_303.ttf", "page_41.ttf"};
        // Fewer than four pages are left after 602: the chain must not end with the request.
        QTest::newRow("page 602") << QList<int>{40, 41, 500, 602, 603, 604} << 602
                                  << QStringList{"page_40.ttf",  "page_602.ttf", "page_603.ttf",
                                                 "page_604.ttf", "page_41.ttf",  "page_500.ttf"};
        QTest::newRow("page 603, 604 present")
            << QList<int>{40, 41, 500, 603} << 603
            << QStringList{"page_40.ttf", "page_603.ttf", "page_41.ttf", "page_500.ttf"};
        QTest::newRow("page 604") << QList<int>{40, 41, 500, 604} << 604
                                  << QStringList{"page_40.ttf", "page_604.ttf", "page_41.ttf",
                                                 "page_500.ttf"};
    }
    void priorityRequest() {
        QFETCH(QList<int>, missing);
        QFETCH(int, page);
        QFETCH(QStringList, order);
        fillDocumentsExcept(missing);
        dm->downloadFontNumber_OnComplete(2, [](bool) {});
        QVERIFY(dm->isDownloading); // page 40 is on its way: its answer can only come from the loop
        QList<bool> answers;
        dm->PriorityFontRequest(page, [&](bool ok) { answers << ok; });
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 20000);
        QCOMPARE(answers, QList<bool>{true});
        QCOMPARE(dm->NeedsToDownload, -1);
        waitForTheChainToEnd();
        QCOMPARE(fontRequests(), order);
        QCOMPARE(answers.size(), 1);
        for (int p : missing)
            QVERIFY2(QFileInfo::exists(fontPath(m_home->documents(), p)), qPrintable(QString::number(p)));
    }

    // The first transfer is page 2; a request then must not send the chain back to page 1.
    void neverResumesBelowPage2() {
        fillDocumentsExcept({2, 3});
        dm->downloadFontNumber_OnComplete(2, [](bool) {});
        int answers = 0;
        dm->PriorityFontRequest(300, [&](bool ok) { answers += ok; });
        waitForTheChainToEnd();
        QCOMPARE(answers, 1);
        QCOMPARE(fontRequests(), (QStringList{"page_2.ttf", "page_3.ttf"}));
    }

    // A request that finds the chain idle and every font present is still answered.
    void requestWithEveryFontPresent() {
        fillDocumentsExcept({});
        QList<bool> answers;
        dm->PriorityFontRequest(500, [&](bool ok) { answers << ok; });
        QTRY_COMPARE(answers, QList<bool>{true});
        QCOMPARE(dm->NeedsToDownload, -1);
    }

    // Page 604 arriving while a request waits finishes the request and the chain goes on.
    void lastPageWhileARequestWaits() {
        fillDocumentsExcept({20, 604});
        dm->lastDownloadPage = 0;
        dm->downloadFontNumber_OnComplete(600, [](bool) {});
        QList<bool> answers;
        dm->PriorityFontRequest(20, [&](bool ok) { answers << ok; });
        QTRY_COMPARE_WITH_TIMEOUT(answers, QList<bool>{true}, 20000);
        waitForTheChainToEnd();
        QCOMPARE(fontRequests(), (QStringList{"page_604.ttf", "page_20.ttf"}));
    }

    void faultsLeaveNoFont_data() {
        QTest::addColumn<int>("behaviour"); // -1: a port nobody listens on
        QTest::addColumn<QString>("why");   // what the log says of page 3 (a pattern)
        QTest::newRow("404") << int(Behaviour::NotFound) << "HTTP 404";
        QTest::newRow("500") << int(Behaviour::ServerError) << "HTTP 500";
        QTest::newRow("HTML error page served as success") << int(Behaviour::HtmlErrorPage) << "not a font";
        QTest::newRow("cut body") << int(Behaviour::CutBody) << "ended after|closed";
        QTest::newRow("hang past the time-out") << int(Behaviour::Hang) << "timed out";
        QTest::newRow("refused") << -1 << "refused";
        // A byte now and then keeps the inactivity limit from ever firing; the whole transfer's
        // limit still ends it.
        QTest::newRow("trickle past the deadline") << int(Behaviour::Trickle) << "timed out after .* in all";
        QTest::newRow("200 MB answer") << int(Behaviour::Oversized) << "larger than 2097152 bytes";
        QTest::newRow("another page's font")
            << int(Behaviour::OtherPageFont) << "the font \"AQF_P004_HA\", not \"AQF_P003_HA\"";
        QTest::newRow("cut gzip answer") << int(Behaviour::CutGzip) << "encoded \\(gzip\\)";
    }
    void faultsLeaveNoFont() {
        QFETCH(int, behaviour);
        QFETCH(QString, why);
        fillDocumentsExcept({3, 4});
        platform::HttpClient::setTransferTimeout(1000);
        platform::HttpClient::setTransferDeadline(1500);
        m_server->setTrickleInterval(200);
        if (behaviour < 0) {
            platform::Config::set(
                "PageFontURL", QStringLiteral("http://127.0.0.1:%1").arg(peers::PeerServer::refusedPort()));
        } else {
            m_server->setBehaviour("/Quran_fonts/page_3.ttf", Behaviour(behaviour));
        }
        platform::startLogCapture();
        int calls = 0;
        dm->downloadFontNumber_OnComplete(2, [&](bool) { ++calls; });
        waitForTheChainToEnd();
        const QStringList log = platform::takeCapturedLog().filter("page_3");
        QVERIFY(!QFileInfo::exists(fontPath(m_home->documents(), 3)));
        // The chain went on past the failure.
        QCOMPARE(QFileInfo::exists(fontPath(m_home->documents(), 4)), behaviour >= 0);
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
        QCOMPARE(calls, 1);
        QVERIFY2(!log.filter(QRegularExpression(why, QRegularExpression::CaseInsensitiveOption)).isEmpty(),
                 qPrintable(log.join('\n')));
        // Every font request asks for the body unencoded.
        for (const peers::Request &r : m_server->requests())
            QCOMPARE(r.headers.value("accept-encoding"), QByteArray("identity"));
    }

    // A font answered in full and named for its page, but of an older page-font set or with
    // shaping tables HarfBuzz cannot read (the letters would be drawn unjoined), is no font for
    // the page: nothing is written, the log says why, and the chain goes on.
    void unusableFontsLeaveNoFont_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("why");
        QFile file(fontPath(m_serverFonts.path(), 3));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray font = file.readAll();
        QTest::newRow("an older set")
            << testsupport::ofPageFontSet(font, 1)
            << "a font of another set (\"AQF page-font set 1\"), not \"AQF page-font set 2\"";
        QTest::newRow("GSUB noise") << testsupport::withNoisyTables(font, {"GSUB"})
                                    << "a font whose substitution table (GSUB) HarfBuzz does not take";
        QTest::newRow("GSUB, GPOS and GDEF noise")
            << testsupport::withNoisyTables(font, {"GSUB", "GPOS", "GDEF"})
            << "a font whose substitution table (GSUB) HarfBuzz does not take";
        QTest::newRow("GPOS noise") << testsupport::withNoisyTables(font, {"GPOS"})
                                    << "a font whose positioning table (GPOS) HarfBuzz does not take";
        QTest::newRow("GDEF noise") << testsupport::withNoisyTables(font, {"GDEF"})
                                    << "a font whose glyph classes (GDEF) HarfBuzz does not take";
    }
    void unusableFontsLeaveNoFont() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, why);
        QVERIFY(!answer.isEmpty());
        QCOMPARE(platform::fontFamilyName(answer), QStringLiteral("AQF_P003_HA"));
        fillDocumentsExcept({3, 4});
        m_server->setCannedAnswer("/Quran_fonts/page_3.ttf", answer);
        platform::startLogCapture();
        int calls = 0;
        dm->downloadFontNumber_OnComplete(2, [&](bool) { ++calls; });
        waitForTheChainToEnd();
        const QStringList log = platform::takeCapturedLog().filter("page_3");
        QCOMPARE(fontRequests(), (QStringList{"page_3.ttf", "page_4.ttf"}));
        QVERIFY(!QFileInfo::exists(fontPath(m_home->documents(), 3)));
        QVERIFY(QFileInfo::exists(fontPath(m_home->documents(), 4)));
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
        QCOMPARE(calls, 1);
        QVERIFY2(!log.filter("the answer is " + why).isEmpty(), qPrintable(log.join('\n')));
    }

    // A page's font trickling in: the transfer is abandoned at the low-speed limit, long before
    // the limit on the whole transfer, and the chain goes on; the page comes on the next run of
    // the chain. A slow but steady font is waited for.
    void lowSpeedLimit_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("a byte every 20 ms") << int(Behaviour::Trickle) << false;
        QTest::newRow("no answer") << int(Behaviour::Hang) << false;
        QTest::newRow("slow but steady") << int(Behaviour::Slow) << true;
    }
    void lowSpeedLimit() {
        QFETCH(int, behaviour);
        QFETCH(bool, fetched);
        fillDocumentsExcept({3, 4});
        platform::HttpClient::setLowSpeedLimit(1000, 400);
        m_server->setTrickleInterval(20);
        m_server->setSlowDuration(2000);
        m_server->setBehaviour("/Quran_fonts/page_3.ttf", Behaviour(behaviour));
        platform::startLogCapture();
        dm->downloadFontNumber_OnComplete(2, [](bool) {});
        waitForTheChainToEnd();
        const QStringList log = platform::takeCapturedLog().filter("page_3");
        QCOMPARE(QFileInfo::exists(fontPath(m_home->documents(), 3)), fetched);
        QVERIFY(QFileInfo::exists(fontPath(m_home->documents(), 4)));
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(',')));
        if (fetched)
            return;
        QVERIFY2(!log.filter("too slow").isEmpty(), qPrintable(log.join('\n')));

        m_server->clearBehaviours();
        dm->downloadFontNumber_OnComplete(2, [](bool) {});
        waitForTheChainToEnd();
        QVERIFY(QFileInfo::exists(fontPath(m_home->documents(), 3)));
    }

    // A server that keeps failing: the reader's callback says the page has no font, so a reader
    // that asks once more and then gives up ends instead of looping.
    void readerLoopEnds() {
        fillDocumentsExcept({300, 301, 302, 303});
        for (int page = 300; page <= 303; ++page)
            m_server->setBehaviour(QStringLiteral("/Quran_fonts/page_%1.ttf").arg(page), Behaviour::NotFound);
        QList<bool> answers;
        std::function<void(bool)> ask = [&](bool ok) {
            answers << ok;
            if (!ok && answers.size() < 2)
                dm->PriorityFontRequest(300, ask);
        };
        dm->PriorityFontRequest(300, ask);
        QTRY_COMPARE_WITH_TIMEOUT(answers, (QList<bool>{false, false}), 20000);
        waitForTheChainToEnd();
        QTest::qWait(100);
        QCOMPARE(answers.size(), 2);
        // Each ask costs the failing pages a bounded number of tries, then the chain ends.
        QVERIFY(fontRequests().count("page_300.ttf") <= 6);
        QVERIFY(!QFileInfo::exists(fontPath(m_home->documents(), 300)));
    }

    // A callback whose screen has gone is dropped.
    void callbackOfAClosedScreen() {
        fillDocumentsExcept({300});
        auto *screen = new QObject;
        int calls = 0;
        dm->PriorityFontRequest(
            300, [&](bool) { ++calls; }, screen);
        delete screen;
        waitForTheChainToEnd();
        QTest::qWait(50);
        QCOMPARE(calls, 0);
        QCOMPARE(dm->NeedsToDownload, -1);
    }

    // The single-file fetch and the chain asking for the same page share one transfer.
    void oneTransferPerFile() {
        fillDocumentsExcept({40});
        m_server->setSlowDuration(300);
        m_server->setBehaviour("/Quran_fonts/page_40.ttf", Behaviour::Slow);
        dm->downloadFontNumber_OnComplete(2, [](bool) {});
        QList<bool> single;
        dm->downloadShowingProgress_andonComplete("page_40", [&](bool ok) { single << ok; });
        waitForTheChainToEnd();
        QTRY_COMPARE(single, QList<bool>{true});
        QCOMPARE(fontRequests(), QStringList{"page_40.ttf"});
    }
};

QTEST_MAIN(FontChainTest)
#include "tst_fontchain.moc"
