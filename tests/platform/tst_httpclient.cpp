// Downloads against the local peer server: a whole 2xx answer becomes the file, nothing else
// ever does (and leaves no temporary file behind), each transfer is answered exactly once, and
// a transfer whose owner went away answers no one. Requests answered in memory: the method,
// headers and body as the server receives them, only a whole 2xx body handed on.
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "tests/support/Files.h"
#include "tools/peers/peerserver.h"

#include <QDir>
#include <QFile>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using platform::HttpClient;
using testsupport::fileBytes;
using testsupport::writeBytes;
using Behaviour = peers::PeerServer::Behaviour;

namespace {

// Records what a download's completion callback last handed over. calls is counted instead of set,
// so a second answer shows up as 2.
struct Outcome {
    int calls = 0;
    HttpClient::Response response;
    QString fileAddress;
    QString error;
};

// Lists hidden and system entries too, sorted by name and without . and .., so any leftover
// temporary file shows up when a listing is compared.
QStringList folderEntries(const QString &path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace

// A single peer server serves the files in m_fonts for the whole run. Each test gets a new output
// folder in m_out, and cleanup() puts back the class-wide limits that tests change.
class HttpClientTest : public QObject {
    Q_OBJECT

    peers::PeerServer m_server;
    QTemporaryDir m_fonts;
    std::unique_ptr<QTemporaryDir> m_out;
    // Bytes of two different bundled fonts, served as page_1 and page_2. Downloads are compared
    // against them byte for byte.
    QByteArray m_page1;
    QByteArray m_page2;

    // Resolves the page path against the server's base URL. For example, page 1 gives the base URL
    // followed by the page_1.ttf path from pagePath.
    QUrl fontUrl(int page) const { return m_server.baseUrl().resolved(QUrl(pagePath(page))); }
    static QString pagePath(int page) { return QStringLiteral("/Quran_fonts/page_%1.ttf").arg(page); }
    QString out(const QString &name) const { return m_out->filePath(name); }

    // Starts a download whose outcome is recorded in *outcome (kept alive by the caller).
    void start(HttpClient &client, const QUrl &url, const QString &destination, Outcome *outcome,
               QList<double> *fractions = nullptr, QObject *context = nullptr) {
        // Progress is appended only when a list is given. context is passed through, and
        // goneContextIsNotCalled shows that once it is destroyed neither callback runs.
        client.download(
            url, destination,
            [fractions](double fraction) {
                if (fractions)
                    fractions->append(fraction);
            },
            [outcome](const HttpClient::Response &response, const QString &fileAddress,
                      const QString &error) {
                ++outcome->calls;
                outcome->response = response;
                outcome->fileAddress = fileAddress;
                outcome->error = error;
            },
            context);
    }

    // Waits up to 30 s for the first answer, then 50 ms more, so a duplicate answer would show in
    // outcome.calls.
    Outcome download(HttpClient &client, const QUrl &url, const QString &destination,
                     QList<double> *fractions = nullptr) {
        Outcome outcome;
        start(client, url, destination, &outcome, fractions);
        // The QTRY macros end with a bare return, which only compiles in a void function. The
        // lambda gives the macro one, while a failure is still recorded for the test.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.calls > 0, 30000); }();
        // A second answer would come on the next loop turns.
        QTest::qWait(50);
        return outcome;
    }

private slots:
    // The two fonts are checked to differ, so sameDestinationTwice can tell which transfer wrote
    // the file last.
    void initTestCase() {
        QVERIFY(m_fonts.isValid());
        m_page1 = fileBytes(platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf")));
        m_page2 = fileBytes(platform::Paths::bundleResource(QStringLiteral("noorehira.ttf")));
        QVERIFY(!m_page1.isEmpty() && !m_page2.isEmpty() && m_page1 != m_page2);
        QVERIFY(writeBytes(m_fonts.filePath(QStringLiteral("page_1.ttf")), m_page1));
        QVERIFY(writeBytes(m_fonts.filePath(QStringLiteral("page_2.ttf")), m_page2));
        m_server.setFontsDirectory(m_fonts.path());
        QVERIFY2(m_server.listen(), qPrintable(m_server.errorString()));
    }

    void init() {
        // Replacing the pointer deletes the previous test's folder, so listings see only this
        // test's files.
        m_out = std::make_unique<QTemporaryDir>();
        QVERIFY(m_out->isValid());
        // Every test starts with normal answers on every path and a slow answer that lasts 1000
        // ms.
        m_server.clearBehaviours();
        m_server.setSlowDuration(1000);
    }

    void cleanup() {
        // These setters are class-wide, so values changed by one test would carry into the next.
        // The defaults set here are 60 s of inactivity, 120 s in all, and 300 bytes a second over
        // a 15000 ms window.
        HttpClient::setTransferTimeout(60000);
        HttpClient::setTransferDeadline(120000);
        HttpClient::setLowSpeedLimit(300, 15000);
    }

    // A huge answer while this thread is busy elsewhere: the network thread reads only a little
    // ahead of it, so the transfer ends near its size limit instead of reading the whole answer
    // into memory. The margin is what the system's socket buffers hold.
    void sizeLimitStopsTheReading_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("download, length declared") << Behaviour::OversizedDeclared << false;
        QTest::newRow("download, no declared length") << Behaviour::Oversized << false;
        QTest::newRow("request, length declared") << Behaviour::OversizedDeclared << true;
        QTest::newRow("request, no declared length") << Behaviour::Oversized << true;
    }
    void sizeLimitStopsTheReading() {
        QFETCH(Behaviour, behaviour);
        QFETCH(bool, inMemory);
        // 4 MiB allowed, 1 GiB offered.
        constexpr qint64 limit = 4 * 1024 * 1024;
        constexpr qint64 answer = 1024LL * 1024 * 1024;
        m_server.setBehaviour(pagePath(1), behaviour);
        m_server.setOversizedBytes(answer);
        m_server.clearRequests();
        HttpClient client;
        int calls = 0;
        QString error;
        if (inMemory) {
            HttpClient::Request request;
            request.url = fontUrl(1);
            request.maxBytes = limit;
            // The callback keeps only the call count and the reason; the body is not needed here.
            client.fetch(request, [&](const HttpClient::Response &, const QByteArray &, const QString &why) {
                ++calls;
                error = why;
            });
        } else {
            HttpClient::Options options;
            options.maxBytes = limit;
            // No progress callback, no context, only the size limit set in options.
            client.download(
                fontUrl(1), out(QStringLiteral("page_1.ttf")), {},
                [&](const HttpClient::Response &, const QString &, const QString &why) {
                    ++calls;
                    error = why;
                },
                nullptr, options);
        }
        // This thread does something else for a while; the answer keeps coming.
        QThread::msleep(1500);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
        // For example, the limit here gives "larger than 4194304 bytes".
        QVERIFY2(error.contains(QStringLiteral("larger than %1 bytes").arg(limit)), qPrintable(error));
        QTest::qWait(200);
        const qint64 sent = m_server.bytesSent();
        qInfo("%lld bytes of the 1 GB answer sent", qlonglong(sent));
        // 4 MiB + 24 MiB = 29360128 bytes, far below the 1073741824 offered.
        QVERIFY2(sent < limit + 24 * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes sent").arg(sent)));
        // Puts back the 200 MiB that the "200 MB, no declared length" row of limitsKeepNothing
        // relies on.
        m_server.setOversizedBytes(200LL * 1024 * 1024);
    }

    // The low-speed limit: a transfer averaging under it over a window is abandoned, whether it
    // trickles or hangs; one that is slow but steady completes.
    void lowSpeedLimit_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<bool>("inMemory");
        // Trickle sends one byte every 20 ms, about 50 bytes a second. In a 0.4 s window that is
        // some 20 bytes, well under 1000 a second. Hang sends 0 bytes.
        QTest::addColumn<QString>("error"); // a pattern; empty: success expected
        QTest::newRow("download, a byte every 20 ms")
            << Behaviour::Trickle << false << "^too slow: \\d+ bytes in 0.4 s, under 1000 bytes a second$";
        QTest::newRow("download, no answer") << Behaviour::Hang << false << "^too slow: 0 bytes in 0.4 s";
        QTest::newRow("download, slow but steady") << Behaviour::Slow << false << "";
        QTest::newRow("request, a byte every 20 ms") << Behaviour::Trickle << true << "^too slow: ";
        QTest::newRow("request, slow but steady") << Behaviour::Slow << true << "";
    }
    void lowSpeedLimit() {
        QFETCH(Behaviour, behaviour);
        QFETCH(bool, inMemory);
        QFETCH(QString, error);
        m_server.setBehaviour(pagePath(1), behaviour);
        m_server.setTrickleInterval(20);
        // The font in 20 pieces over 2 s: far above the limit in every window.
        m_server.setSlowDuration(2000);
        // 1000 bytes a second averaged over 400 ms. This matches the "0.4 s" and "1000 bytes a
        // second" in the expected errors.
        HttpClient::setLowSpeedLimit(1000, 400);
        HttpClient client;
        int calls = 0;
        QString why;
        QByteArray body;
        if (inMemory) {
            HttpClient::Request request;
            request.url = fontUrl(1);
            client.fetch(request,
                         [&](const HttpClient::Response &, const QByteArray &answer, const QString &e) {
                             ++calls;
                             why = e;
                             body = answer;
                         });
        } else {
            client.download(fontUrl(1), out(QStringLiteral("page_1.ttf")), {},
                            [&](const HttpClient::Response &, const QString &, const QString &e) {
                                ++calls;
                                why = e;
                                body = fileBytes(out(QStringLiteral("page_1.ttf")));
                            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
        // An empty pattern means success: no reason is given and the whole font arrives.
        if (error.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            QCOMPARE(body, m_page1);
            return;
        }
        // On failure nothing reaches the caller, and the folder stays empty: no partial file and
        // no temporary file.
        QVERIFY2(QRegularExpression(error).match(why).hasMatch(), qPrintable(why));
        QVERIFY(body.isEmpty());
        QCOMPARE(folderEntries(m_out->path()), QStringList());
    }

    void wholeFontIsCommitted() {
        HttpClient client;
        const QString destination = out(QStringLiteral("page_1.ttf"));
        Outcome outcome;
        start(client, fontUrl(1), destination, &outcome);
        // The transfer counts as in flight from the call itself, before any answer, and drops to 0
        // once answered.
        QCOMPARE(client.transfersInFlight(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
        QCOMPARE(client.transfersInFlight(), 0);

        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(outcome.fileAddress, destination);
        QCOMPARE(outcome.response.statusCode, 200);
        // Headers come as a list of name and value pairs, compared exactly.
        QVERIFY(
            outcome.response.headers.contains(std::pair<QByteArray, QByteArray>("Content-Type", "font/ttf")));
        QCOMPARE(fileBytes(destination), m_page1);
        // QRawFont accepting the file shows the saved bytes form a usable font.
        QVERIFY(QRawFont(destination, 20).isValid());
        QCOMPARE(folderEntries(m_out->path()), QStringList{QStringLiteral("page_1.ttf")});
    }

    // timeoutMs is the inactivity limit. Only "hang" lowers it, to 1000, so it ends in about a
    // second with status 0. "." accepts any non-empty reason, for rows where the wording is not
    // fixed.
    void faultyAnswers_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error"); // a pattern; empty: success expected
        QTest::newRow("404") << Behaviour::NotFound << false << 60000 << 404 << "^HTTP 404$";
        QTest::newRow("500") << Behaviour::ServerError << false << 60000 << 500 << "^HTTP 500$";
        QTest::newRow("cut body") << Behaviour::CutBody << false << 60000 << 200 << ".";
        QTest::newRow("hang") << Behaviour::Hang << false << 1000 << 0 << "^timed out$";
        QTest::newRow("refused port") << Behaviour::Normal << true << 60000 << 0 << ".";
        // A byte every 300 ms never trips the inactivity limit; the limit on the whole does.
        QTest::newRow("trickle") << Behaviour::Trickle << false << 60000 << 200
                                 << "^timed out after 2 s in all$";
        // Bodies are asked for unencoded: one that comes encoded anyway cannot be checked for length.
        QTest::newRow("cut gzip") << Behaviour::CutGzip << false << 60000 << 200 << "encoded \\(gzip\\)";
        // A 2xx answer is the server's word: the client keeps it, and whoever asked for a font
        // checks that it is one.
        QTest::newRow("html page as 200") << Behaviour::HtmlErrorPage << false << 60000 << 200 << "";
    }

    // Each row downloads twice with one client: to a new name, and over a file that exists. A
    // failure must leave the new name absent and the old bytes untouched. The 2xx HTML row writes
    // both files.
    void faultyAnswers() {
        QFETCH(Behaviour, behaviour);
        QFETCH(bool, refused);
        QFETCH(int, timeoutMs);
        QFETCH(int, status);
        QFETCH(QString, error);
        m_server.setBehaviour(pagePath(1), behaviour);
        m_server.setTrickleInterval(300);
        HttpClient::setTransferTimeout(timeoutMs);
        // A 2000 ms limit on the whole transfer. With one byte every 300 ms, the trickle row hits
        // this limit, never the inactivity limit.
        HttpClient::setTransferDeadline(2000);
        QUrl url = fontUrl(1);
        if (refused) {
            const quint16 port = peers::PeerServer::refusedPort();
            QVERIFY(port != 0);
            url.setPort(port);
        }
        const QByteArray old = "the font that was there before";
        QVERIFY(writeBytes(out(QStringLiteral("existing.ttf")), old));
        HttpClient client;

        for (const QString &name : {QStringLiteral("fresh.ttf"), QStringLiteral("existing.ttf")}) {
            const QString destination = out(name);
            // Checked before the download, so the comparison afterwards shows the download neither
            // created nor removed the file.
            const bool existed = QFile::exists(destination);
            const Outcome outcome = download(client, url, destination);
            QCOMPARE(outcome.calls, 1);
            QCOMPARE(outcome.response.statusCode, status);
            QCOMPARE(client.transfersInFlight(), 0);
            if (error.isEmpty()) {
                QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
                QCOMPARE(outcome.fileAddress, destination);
                QVERIFY(fileBytes(destination).contains("<html>"));
                continue;
            }
            QVERIFY2(QRegularExpression(error).match(outcome.error).hasMatch(), qPrintable(outcome.error));
            QVERIFY(outcome.fileAddress.isEmpty());
            QCOMPARE(QFile::exists(destination), existed);
            if (existed)
                QCOMPARE(fileBytes(destination), old);
        }
        // Sorted by name, as folderEntries lists it, so existing.ttf comes first.
        const QStringList expected =
            error.isEmpty() ? QStringList{QStringLiteral("existing.ttf"), QStringLiteral("fresh.ttf")}
                            : QStringList{QStringLiteral("existing.ttf")};
        QCOMPARE(folderEntries(m_out->path()), expected);
    }

    // A size limit and a check of the whole body: past either, nothing is kept, not even a
    // temporary file, and the file that was there stays.
    void limitsKeepNothing_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("refuse"); // the check refuses the body
        QTest::addColumn<QString>("error");
        QTest::newRow("within the limit") << Behaviour::Normal << qint64(1 << 20) << false << "";
        // The font is larger than 1000 bytes, so this row fails once the declared length is seen.
        QTest::newRow("declared length past the limit")
            << Behaviour::Normal << qint64(1000) << false << "^the answer is larger than 1000 bytes$";
        // 1 << 20 is 1048576, the number that appears in the error.
        QTest::newRow("200 MB, no declared length") << Behaviour::Oversized << qint64(1 << 20) << false
                                                    << "^the answer is larger than 1048576 bytes$";
        QTest::newRow("refused by the check")
            << Behaviour::Normal << qint64(1 << 20) << true << "^wrong font$";
    }
    void limitsKeepNothing() {
        QFETCH(Behaviour, behaviour);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, refuse);
        QFETCH(QString, error);
        m_server.setBehaviour(pagePath(1), behaviour);
        const QString destination = out(QStringLiteral("page_1.ttf"));
        // Something must already be at the destination, so the test can show it survives every
        // failure.
        QVERIFY(writeBytes(destination, "old"));
        HttpClient client;
        HttpClient::Options options;
        options.maxBytes = maxBytes;
        QByteArray seen;
        // The check receives the whole body. A non-empty return refuses it and becomes the error
        // text; an empty return accepts it.
        options.check = [&](const QByteArray &body) {
            seen = body;
            return refuse ? QStringLiteral("wrong font") : QString();
        };
        Outcome outcome;
        client.download(
            fontUrl(1), destination, {},
            [&](const HttpClient::Response &, const QString &file, const QString &why) {
                ++outcome.calls;
                outcome.fileAddress = file;
                outcome.error = why;
            },
            nullptr, options);
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
        // In every row exactly the one file remains, whether old or new, and no temporary file is
        // left beside it.
        QCOMPARE(folderEntries(m_out->path()), QStringList{QStringLiteral("page_1.ttf")});
        if (error.isEmpty()) {
            QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
            QCOMPARE(seen, m_page1);
            QCOMPARE(fileBytes(destination), m_page1);
            return;
        }
        QVERIFY2(QRegularExpression(error).match(outcome.error).hasMatch(), qPrintable(outcome.error));
        QVERIFY(outcome.fileAddress.isEmpty());
        QCOMPARE(fileBytes(destination), QByteArray("old"));
        QCOMPARE(seen.isEmpty(), !refuse); // only a whole body within the limit is checked
    }

    // A slow answer arrives in pieces, so progress must rise strictly from at least 0 to exactly
    // 1.0.
    void progressRisesToOne() {
        m_server.setBehaviour(pagePath(1), Behaviour::Slow);
        HttpClient client;
        QList<double> fractions;
        const Outcome outcome = download(client, fontUrl(1), out(QStringLiteral("page_1.ttf")), &fractions);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QVERIFY2(fractions.size() >= 2, "a trickled body reports more than its end");
        for (qsizetype i = 1; i < fractions.size(); ++i)
            QVERIFY(fractions[i] > fractions[i - 1]);
        QVERIFY(fractions.first() >= 0);
        QCOMPARE(fractions.last(), 1.0);
    }

    void goneContextIsNotCalled() {
        m_server.setBehaviour(pagePath(1), Behaviour::Slow);
        // 3 s gives time to drop the context while the body is still arriving.
        m_server.setSlowDuration(3000);
        HttpClient client;
        auto context = std::make_unique<QObject>();
        Outcome outcome;
        QList<double> fractions;
        const QString destination = out(QStringLiteral("page_1.ttf"));
        start(client, fontUrl(1), destination, &outcome, &fractions, context.get());
        QTRY_VERIFY_WITH_TIMEOUT(!fractions.isEmpty(), 30000);
        // The owner goes away mid-transfer. The transfer must stop, with no further progress, no
        // completion call and no file.
        context.reset();
        const qsizetype reported = fractions.size();
        QTRY_COMPARE(client.transfersInFlight(), 0);
        QTest::qWait(200);
        QCOMPARE(outcome.calls, 0);
        QCOMPARE(fractions.size(), reported);
        QVERIFY(folderEntries(m_out->path()).isEmpty());
    }

    void sameDestinationTwice() {
        // The slow transfer starts first and ends last: its file wins, whole.
        m_server.setBehaviour(pagePath(1), Behaviour::Slow);
        HttpClient client;
        const QString destination = out(QStringLiteral("page.ttf"));
        Outcome slow, quick;
        QList<double> slowFractions;
        start(client, fontUrl(1), destination, &slow, &slowFractions);
        // Waiting for the first progress ensures the slow transfer is under way before the quick
        // one starts.
        QTRY_VERIFY_WITH_TIMEOUT(!slowFractions.isEmpty(), 30000);
        start(client, fontUrl(2), destination, &quick);
        QTRY_COMPARE_WITH_TIMEOUT(quick.calls, 1, 30000);
        QVERIFY2(quick.error.isEmpty(), qPrintable(quick.error));
        QCOMPARE(fileBytes(destination), m_page2);
        QTRY_COMPARE_WITH_TIMEOUT(slow.calls, 1, 30000);
        QVERIFY2(slow.error.isEmpty(), qPrintable(slow.error));
        QCOMPARE(fileBytes(destination), m_page1);
        QCOMPARE(folderEntries(m_out->path()), QStringList{QStringLiteral("page.ttf")});
    }

    // ---- requests answered in memory

private:
    // Like Outcome, for in-memory requests. started counts a callback that receives the response
    // before completion: memoryFailures waits on it before dropping the context, and a refused
    // connection never triggers it.
    struct Answer {
        int calls = 0;
        int started = 0;
        HttpClient::Response response;
        QByteArray body;
        QString error;
    };

    void fetch(HttpClient &client, const HttpClient::Request &request, Answer *answer,
               QObject *context = nullptr) {
        client.fetch(
            request,
            [answer](const HttpClient::Response &response, const QByteArray &body, const QString &error) {
                ++answer->calls;
                answer->response = response;
                answer->body = body;
                answer->error = error;
            },
            context, [answer](const HttpClient::Response &) { ++answer->started; });
    }

private slots:
    // A POST goes out with its body and its headers as given, nothing added in their place.
    void postAsReceived() {
        HttpClient client;
        // Records what the server actually received, so the request can be compared with what was
        // given.
        QSignalSpy received(&m_server, &peers::PeerServer::requestReceived);
        const QByteArray body = "<?xml version=\"1.0\"?>\n<a>\u00e9</a>";
        HttpClient::Request request;
        request.method = "POST";
        request.url = m_server.baseUrl().resolved(QUrl(QStringLiteral("/ws/server.php?wsdl")));
        // Headers are set explicitly. The server side looks them up by lower-case name.
        request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                           {"Content-Length", QByteArray::number(body.size())}};
        request.body = body;
        Answer answer;
        fetch(client, request, &answer);
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 30000);
        QTRY_COMPARE(received.size(), 1);
        const auto sent = received.first().first().value<peers::Request>();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.path, QStringLiteral("/ws/server.php?wsdl"));
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
        QCOMPARE(sent.headers.value("content-length"), QByteArray::number(body.size()));
        // No SOAPAction header is added that the caller did not give.
        QVERIFY(!sent.headers.contains("soapaction"));
        QCOMPARE(answer.started, 1);
        QCOMPARE(answer.response.statusCode, 500); // an envelope without an action: a SOAP fault
        QCOMPARE(answer.error, QStringLiteral("HTTP 500"));
        QVERIFY(answer.body.isEmpty());
    }

    // Only a whole 2xx answer's body is handed on; every other answer says why, once.
    void memoryAnswers_data() {
        // The behaviour is stored as an int and turned back with Behaviour(behaviour).
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << int(Behaviour::Normal) << 200 << true;
        QTest::newRow("slow") << int(Behaviour::Slow) << 200 << true;
        QTest::newRow("404") << int(Behaviour::NotFound) << 404 << false;
        QTest::newRow("500") << int(Behaviour::ServerError) << 500 << false;
        QTest::newRow("cut") << int(Behaviour::CutBody) << 200 << false;
        QTest::newRow("gzip") << int(Behaviour::CutGzip) << 200 << false;
    }
    void memoryAnswers() {
        QFETCH(int, behaviour);
        QFETCH(int, status);
        QFETCH(bool, ok);
        m_server.setBehaviour(pagePath(1), Behaviour(behaviour));
        HttpClient client;
        HttpClient::Request request;
        request.url = fontUrl(1);
        Answer answer;
        fetch(client, request, &answer);
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, 30000);
        // Extra time for a second answer to show before calls is checked again.
        QTest::qWait(50);
        QCOMPARE(answer.calls, 1);
        QCOMPARE(answer.response.statusCode, status);
        QCOMPARE(answer.error.isEmpty(), ok);
        // The cut and gzip rows carry status 200 but still hand on no body.
        QCOMPARE(answer.body, ok ? m_page1 : QByteArray());
        QCOMPARE(client.transfersInFlight(), 0);
    }

    // Refused, too long, or its owner gone: the first two say so; the last tells nobody.
    void memoryFailures() {
        HttpClient client;
        HttpClient::Request refused;
        // A port with no listener: the connection fails before any response, so the status is 0
        // and started never runs.
        refused.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(peers::PeerServer::refusedPort()));
        Answer noAnswer;
        fetch(client, refused, &noAnswer);
        QTRY_COMPARE_WITH_TIMEOUT(noAnswer.calls, 1, 30000);
        QCOMPARE(noAnswer.response.statusCode, 0);
        QCOMPARE(noAnswer.started, 0);
        QVERIFY(!noAnswer.error.isEmpty());

        HttpClient::Request small;
        small.url = fontUrl(1);
        // The font is far larger than 100 bytes.
        small.maxBytes = 100;
        Answer tooLong;
        fetch(client, small, &tooLong);
        QTRY_COMPARE_WITH_TIMEOUT(tooLong.calls, 1, 30000);
        QVERIFY(tooLong.error.contains(QStringLiteral("larger than 100 bytes")));
        QVERIFY(tooLong.body.isEmpty());

        m_server.setBehaviour(pagePath(1), Behaviour::Slow);
        auto context = std::make_unique<QObject>();
        HttpClient::Request slow;
        slow.url = fontUrl(1);
        Answer gone;
        fetch(client, slow, &gone, context.get());
        // Waiting for started ensures the context is dropped while the body is still coming.
        QTRY_COMPARE_WITH_TIMEOUT(gone.started, 1, 30000);
        context.reset();
        QTRY_COMPARE(client.transfersInFlight(), 0);
        QTest::qWait(200);
        QCOMPARE(gone.calls, 0);
    }
};

// Builds the main() that runs every private slot in turn, with init() and cleanup() around each.
QTEST_MAIN(HttpClientTest)
#include "tst_httpclient.moc"
