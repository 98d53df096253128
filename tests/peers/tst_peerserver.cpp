#include "peerserver.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRawFont>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

using peers::PeerServer;
using Behaviour = PeerServer::Behaviour;

namespace {

struct Result {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    qint64 declaredLength = -1;
    QByteArray contentRange;
};

QByteArray soapEnvelope(const QByteArray &action) {
    return R"(<?xml version="1.0" encoding="utf-8"?>)"
           R"(<soap:Envelope xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
           R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
           "<soap:Body><" +
           action + "></" + action + "></soap:Body></soap:Envelope>";
}

// Reads the answer the way the application's client does: every run of character data is a
// value of the element it sits in. Fails the test when a value is split in several runs or
// when stray text appears between elements once the values have begun.
QList<std::pair<QString, QString>> soapValues(const QByteArray &xml) {
    static const QStringList valueElements{"status", "icon", "name", "link", "type", "description"};
    QList<std::pair<QString, QString>> values;
    QXmlStreamReader reader(xml);
    QString open;
    bool started = false, filled = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && valueElements.contains(reader.name().toString())) {
            if (!reader.prefix().isEmpty() || !open.isEmpty())
                qWarning() << "unexpected value element" << reader.qualifiedName();
            open = reader.name().toString();
            started = true;
            filled = false;
        } else if (reader.isEndElement() && !open.isEmpty()) {
            if (!filled)
                values.append({open, QString()});
            open.clear();
        } else if (reader.isCharacters()) {
            if (open.isEmpty() || filled) {
                if (started || !reader.isWhitespace())
                    values.append({QStringLiteral("<stray>"), reader.text().toString()});
                continue;
            }
            values.append({open, reader.text().toString()});
            filled = true;
        }
    }
    if (reader.hasError())
        values.append({QStringLiteral("<error>"), reader.errorString()});
    return values;
}

struct FrameWalk {
    bool valid = false;
    int frames = 0;
    bool infoFrame = false;
};

// Walks the file frame by frame from the MPEG headers alone.
FrameWalk walkMp3(const QByteArray &data) {
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    FrameWalk walk;
    qsizetype offset = 0;
    while (offset + 4 <= data.size()) {
        const quint32 h = qFromBigEndian<quint32>(data.constData() + offset);
        const bool mpeg1Layer3 =
            (h & 0xFFE00000) == 0xFFE00000 && ((h >> 19) & 3) == 3 && ((h >> 17) & 3) == 1;
        const int bitrate = kbps[(h >> 12) & 0xF] * 1000;
        const int rate = rates[(h >> 10) & 3];
        if (!mpeg1Layer3 || bitrate == 0 || rate == 0 || rate != 44100)
            return walk;
        const int size = 144 * bitrate / rate + int((h >> 9) & 1);
        if (walk.frames == 0) {
            const QByteArray first = data.mid(offset, size);
            walk.infoFrame = first.contains("Info") || first.contains("Xing");
        }
        offset += size;
        ++walk.frames;
    }
    walk.valid = offset == data.size() && walk.frames > 0;
    return walk;
}

} // namespace

class PeerServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void behaviours_data();
    void behaviours();
    void notFound_data();
    void notFound();
    void keepAliveAndPipelining();

    void pageFontIsMadeOnceAndCached();
    void pageFontMakerFailureIsAnError();

    void recitationIsSilentMp3OfTheVerseLength();
    void recitationLengthFollowsTheVerse();
    void ranges_data();
    void ranges();

    void soapStatus();
    void soapApplications();
    void soapUnknownAction();
    void soapApplicationVariants();
    void cannedAnswers();

    void requestLog();
    void refusedPortRefuses();

    void renamedPageFontsAndOtherPagesFonts();

private:
    QNetworkReply *send(const QString &path, const QByteArray &postBody = {}, const QByteArray &range = {},
                        int transferTimeoutMs = 0);
    Result finish(QNetworkReply *reply, int timeoutMs = 30000);
    Result get(const QString &path, const QByteArray &range = {}) { return finish(send(path, {}, range)); }
    Result post(const QString &path, const QByteArray &body) { return finish(send(path, body)); }

    QTemporaryDir m_fonts;
    QString m_maker;
    PeerServer m_server;
    QNetworkAccessManager m_nam;
};

QNetworkReply *PeerServerTest::send(const QString &path, const QByteArray &postBody, const QByteArray &range,
                                    int transferTimeoutMs) {
    QNetworkRequest request(QUrl(m_server.baseUrl().toString() + path));
    request.setTransferTimeout(transferTimeoutMs);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    if (postBody.isEmpty())
        return m_nam.get(request);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    return m_nam.post(request, postBody);
}

Result PeerServerTest::finish(QNetworkReply *reply, int timeoutMs) {
    Result r;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), timeoutMs); }();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.error = reply->error();
    r.body = reply->isOpen() ? reply->readAll() : QByteArray();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    r.declaredLength = length.isValid() ? length.toLongLong() : -1;
    r.contentRange = reply->rawHeader("Content-Range");
    reply->deleteLater();
    return r;
}

void PeerServerTest::initTestCase() {
    const QString bundle = qEnvironmentVariable("QURAN_BUNDLE_DIR");
    const QString source = qEnvironmentVariable("QURAN_SOURCE_DIR");
    QVERIFY2(!bundle.isEmpty() && !source.isEmpty(), "QURAN_BUNDLE_DIR and QURAN_SOURCE_DIR must be set");
    QVERIFY(m_fonts.isValid());
    m_maker = source + "/tools/make-page-fonts";
    m_server.setFontsDirectory(m_fonts.path());
    m_server.setMakePageFontsProgram(m_maker);
    QVERIFY(m_server.setStorePath(bundle + "/QuranAyah.sqlite"));
    QVERIFY(m_server.listen());
    QVERIFY(m_server.port() != 0);
}

void PeerServerTest::init() {
    m_server.clearBehaviours();
    m_server.clearRequests();
    m_server.setMakePageFontsProgram(m_maker);
    m_server.setAudioMinimumSeconds(0.5);
    m_server.setAudioSecondsPerLetter(0.01);
}

void PeerServerTest::behaviours_data() {
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("realBody");

    QTest::newRow("normal") << Behaviour::Normal << 200 << false << true;
    QTest::newRow("not found") << Behaviour::NotFound << 404 << true << false;
    QTest::newRow("server error") << Behaviour::ServerError << 500 << true << false;
    QTest::newRow("html error page") << Behaviour::HtmlErrorPage << 200 << false << false;
    QTest::newRow("cut body") << Behaviour::CutBody << 200 << true << false;
    QTest::newRow("hang") << Behaviour::Hang << 0 << true << false;
    QTest::newRow("slow") << Behaviour::Slow << 200 << false << true;
    QTest::newRow("trickle") << Behaviour::Trickle << 200 << false << true;
    QTest::newRow("oversized") << Behaviour::Oversized << 200 << false << false;
}

void PeerServerTest::behaviours() {
    QFETCH(Behaviour, behaviour);
    QFETCH(int, status);
    QFETCH(bool, fails);
    QFETCH(bool, realBody);

    const QString path = "/webservices/about_us.php";
    const Result normal = get(path);
    QCOMPARE(normal.status, 200);

    m_server.setSlowDuration(400);
    m_server.setTrickleInterval(2);
    m_server.setOversizedBytes(3 * 1024 * 1024);
    m_server.setBehaviour(path, behaviour);
    // Only a client time-out ends a hanging request.
    const Result r = finish(send(path, {}, {}, behaviour == Behaviour::Hang ? 800 : 0));

    QCOMPARE(r.status, status);
    QCOMPARE(r.error != QNetworkReply::NoError, fails);
    QCOMPARE(r.body == normal.body, realBody);
    if (behaviour == Behaviour::HtmlErrorPage) {
        QVERIFY(r.contentType.startsWith("text/html"));
        QVERIFY(r.body.contains("<html>"));
    }
    if (behaviour == Behaviour::CutBody) {
        QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
        QVERIFY(r.body.size() < r.declaredLength);
    }
    if (behaviour == Behaviour::Oversized) {
        // The real body, then filler to the size asked for, with no length declared.
        QCOMPARE(r.declaredLength, -1);
        QCOMPARE(r.body.size(), 3 * 1024 * 1024);
        QVERIFY(r.body.startsWith(normal.body));
    }

    // The behaviour belongs to that exact target only.
    QCOMPARE(get(path + "?again").body, normal.body);
}

void PeerServerTest::notFound_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("page 0") << "/Quran_fonts/page_0.ttf";
    QTest::newRow("page 605") << "/Quran_fonts/page_605.ttf";
    QTest::newRow("page with leading zero") << "/Quran_fonts/page_01.ttf";
    QTest::newRow("surah 115") << "/data/reciter/115001.mp3";
    QTest::newRow("verse past the surah") << "/data/reciter/001008.mp3";
    QTest::newRow("not an mp3") << "/data/reciter/001001.wav";
    QTest::newRow("unknown icon") << "/ws/icons/app99.png";
    QTest::newRow("unknown path") << "/index.html";
}

void PeerServerTest::notFound() {
    QFETCH(QString, path);
    QSignalSpy making(&m_server, &PeerServer::fontMakingStarted);
    QCOMPARE(get(path).status, 404);
    QCOMPARE(making.count(), 0);
}

void PeerServerTest::keepAliveAndPipelining() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /webservices/about_us.php HTTP/1.1\r\nHost: peers\r\n\r\n"
                 "POST /ws/server.php?wsdl HTTP/1.1\r\nHost: peers\r\nContent-Length: " +
                 QByteArray::number(soapEnvelope("get_xml_status").size()) + "\r\n\r\n" +
                 soapEnvelope("get_xml_status") +
                 "GET /missing HTTP/1.1\r\nHost: peers\r\nConnection: close\r\n\r\n");
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT(
        (received += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 10000);
    received += socket.readAll();

    // Three answers in order, each exactly as long as it says, then the server closes.
    QList<int> statuses;
    qsizetype offset = 0;
    while (offset < received.size()) {
        const qsizetype end = received.indexOf("\r\n\r\n", offset);
        QVERIFY(end > 0);
        const QByteArray head = received.mid(offset, end - offset);
        statuses.append(head.mid(9, 3).toInt());
        const qsizetype at = head.toLower().indexOf("content-length: ");
        QVERIFY(at > 0);
        offset = end + 4 + head.mid(at + 16).split('\r').first().toLongLong();
    }
    QCOMPARE(offset, received.size());
    QCOMPARE(statuses, QList<int>({200, 200, 404}));
}

void PeerServerTest::pageFontIsMadeOnceAndCached() {
    QSignalSpy making(&m_server, &PeerServer::fontMakingStarted);
    QNetworkReply *first = send("/Quran_fonts/page_1.ttf");
    QNetworkReply *second = send("/Quran_fonts/page_1.ttf");
    const Result a = finish(first, 120000);
    const Result b = finish(second, 120000);
    QCOMPARE(a.status, 200);
    QCOMPARE(b.status, 200);
    QCOMPARE(a.body, b.body);
    QCOMPARE(making.count(), 1);

    const QRawFont font(a.body, 20);
    QVERIFY(font.isValid());
    QCOMPARE(font.familyName(), "AQF_P001_HA");

    QFile cached(m_fonts.filePath("page_1.ttf"));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), a.body);

    const Result again = get("/Quran_fonts/page_1.ttf");
    QCOMPARE(again.body, a.body);
    QCOMPARE(making.count(), 1);
}

void PeerServerTest::pageFontMakerFailureIsAnError() {
    m_server.setMakePageFontsProgram(m_fonts.filePath("no-such-program"));
    QCOMPARE(get("/Quran_fonts/page_2.ttf").status, 500);
    QVERIFY(!QFile::exists(m_fonts.filePath("page_2.ttf")));
}

void PeerServerTest::recitationIsSilentMp3OfTheVerseLength() {
    m_server.setAudioSecondsPerLetter(0);
    m_server.setAudioMinimumSeconds(1.5);
    for (const QString folder : {"Alafasy_64kbps", "Any Reciter"}) {
        const Result r = get("/data/" + QUrl::toPercentEncoding(folder) + "/001001.mp3");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, "audio/mpeg");
        const FrameWalk walk = walkMp3(r.body);
        QVERIFY(walk.valid);
        QVERIFY(walk.infoFrame);
        const double seconds = (walk.frames - 1) * 1152 / 44100.0;
        QVERIFY2(seconds >= 1.5 && seconds < 1.5 + 1152 / 44100.0, qPrintable(QString::number(seconds)));
    }
}

void PeerServerTest::recitationLengthFollowsTheVerse() {
    m_server.setAudioMinimumSeconds(0.2);
    m_server.setAudioSecondsPerLetter(0.02);
    // Al-Baqara 1 is three letters; Al-Baqara 282 is the longest verse.
    const Result shortest = get("/data/reciter/002001.mp3");
    const Result longest = get("/data/reciter/002282.mp3");
    QCOMPARE(shortest.status, 200);
    QCOMPARE(longest.status, 200);
    QVERIFY(walkMp3(shortest.body).valid && walkMp3(longest.body).valid);
    QVERIFY2(longest.body.size() > 10 * shortest.body.size(),
             qPrintable(QString("%1 vs %2 bytes").arg(longest.body.size()).arg(shortest.body.size())));
}

void PeerServerTest::ranges_data() {
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("first");  // negative: from the end
    QTest::addColumn<int>("length"); // negative: to the end

    QTest::newRow("closed") << QByteArray("bytes=0-99") << 206 << 0 << 100;
    QTest::newRow("open end") << QByteArray("bytes=300-") << 206 << 300 << -1;
    QTest::newRow("suffix") << QByteArray("bytes=-50") << 206 << -50 << 50;
    QTest::newRow("past the end") << QByteArray("bytes=100000000-") << 416 << 0 << 0;
    QTest::newRow("malformed, whole file") << QByteArray("bytes=9-3") << 200 << 0 << -1;
}

void PeerServerTest::ranges() {
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(int, first);
    QFETCH(int, length);

    const QString path = "/data/reciter/002255.mp3";
    const QByteArray whole = get(path).body;
    QVERIFY(whole.size() > 1000);
    const Result r = get(path, range);
    QCOMPARE(r.status, status);
    if (status == 416) {
        QCOMPARE(r.contentRange, "bytes */" + QByteArray::number(whole.size()));
        return;
    }
    const qsizetype from = first < 0 ? whole.size() + first : first;
    QCOMPARE(r.body, whole.mid(from, length));
    if (status == 206) {
        QCOMPARE(r.contentRange, QByteArray("bytes %1-%2/%3")
                                     .replace("%1", QByteArray::number(from))
                                     .replace("%2", QByteArray::number(from + r.body.size() - 1))
                                     .replace("%3", QByteArray::number(whole.size())));
    }
}

void PeerServerTest::soapStatus() {
    const Result r = post("/ws/server.php?wsdl", soapEnvelope("get_xml_status"));
    QCOMPARE(r.status, 200);
    QVERIFY(r.contentType.startsWith("text/xml"));
    // By default the list has changed, so that a client goes on to ask for it.
    const QList<std::pair<QString, QString>> changed{{"status", "false"}};
    QCOMPARE(soapValues(r.body), changed);

    m_server.setAppListStatus("true");
    const QList<std::pair<QString, QString>> unchanged{{"status", "true"}};
    QCOMPARE(soapValues(post("/ws/server.php?wsdl", soapEnvelope("get_xml_status")).body), unchanged);
    m_server.setAppListStatus("false");
}

void PeerServerTest::soapApplicationVariants() {
    // More applications than a screen shows, each icon answering.
    m_server.setAppList(PeerServer::AppList::Many);
    const Result many = post("/ws/server.php?wsdl", soapEnvelope("get_my_apps"));
    const QList<std::pair<QString, QString>> manyValues = soapValues(many.body);
    QCOMPARE(manyValues.size(), 40 * 5);
    QCOMPARE(get(QUrl(manyValues[manyValues.size() - 5].second).path()).status, 200);

    // Escaped, non-ASCII, empty and split values, written indented.
    m_server.setAppList(PeerServer::AppList::Tricky);
    const Result tricky = post("/ws/server.php?wsdl", soapEnvelope("get_my_apps"));
    m_server.setAppList(PeerServer::AppList::Sample);
    QVERIFY(tricky.body.contains("A &amp; B"));
    QVERIFY(tricky.body.contains("<![CDATA["));
    QVERIFY(tricky.body.contains("\n    "));
    QXmlStreamReader xml(tricky.body);
    QStringList names, descriptions;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name"))
            names << xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("description"))
            descriptions << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names.size(), 4);
    QCOMPARE(names[0], "A & B");
    QCOMPARE(names[1],
             QString::fromUtf8(
                 "\u0627\u0644\u0645\u0635\u062d\u0641 \u0627\u0644\u0645\u064f\u0639\u0644\u0651\u0645"));
    QCOMPARE(descriptions.size(), 4);
    QCOMPARE(descriptions[2], "");
    QCOMPARE(descriptions[3], "Text and a <cdata> section");
}

void PeerServerTest::cannedAnswers() {
    m_server.setCannedAnswer("/webservices/about_us.php", "[1]", "application/json");
    Result r = get("/webservices/about_us.php");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("[1]"));
    QCOMPARE(r.contentType, QByteArray("application/json"));
    // Behaviours still come first.
    m_server.setBehaviour("/webservices/about_us.php", Behaviour::NotFound);
    QCOMPARE(get("/webservices/about_us.php").status, 404);
    m_server.clearCannedAnswers();
    m_server.clearBehaviours();
    QVERIFY(get("/webservices/about_us.php").body.contains("About_Us"));
}

void PeerServerTest::soapApplications() {
    const Result r = post("/ws/server.php?wsdl", soapEnvelope("get_my_apps"));
    QCOMPARE(r.status, 200);
    const QList<std::pair<QString, QString>> values = soapValues(r.body);
    static const QStringList order{"icon", "name", "link", "type", "description"};
    QVERIFY2(values.size() >= 3 * 5 && values.size() <= 4 * 5 && values.size() % 5 == 0,
             qPrintable(QString::number(values.size())));
    for (qsizetype i = 0; i < values.size(); ++i) {
        QCOMPARE(values[i].first, order[i % 5]);
        QVERIFY2(!values[i].second.trimmed().isEmpty(), qPrintable(values[i].first));
    }

    // Icons and links are absolute addresses on this server and answer.
    const QUrl icon(values[0].second);
    const QUrl link(values[2].second);
    QCOMPARE(icon.port(), int(m_server.port()));
    QCOMPARE(link.scheme(), "http");
    const Result png = get(icon.path());
    QCOMPARE(png.status, 200);
    QVERIFY(!QImage::fromData(png.body, "PNG").isNull());
    QCOMPARE(get(link.path()).status, 200);
}

void PeerServerTest::soapUnknownAction() {
    const Result r = post("/ws/server.php?wsdl", soapEnvelope("get_weather"));
    QCOMPARE(r.status, 500);
    QVERIFY(r.body.contains("Fault>"));
}

void PeerServerTest::requestLog() {
    QSignalSpy received(&m_server, &PeerServer::requestReceived);
    const QByteArray envelope = soapEnvelope("get_xml_status");
    get("/webservices/about_us.php");
    post("/ws/server.php?wsdl", envelope);

    QTRY_COMPARE(received.count(), 2);
    const QList<peers::Request> log = m_server.requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].method, "GET");
    QCOMPARE(log[0].path, "/webservices/about_us.php");
    QCOMPARE(log[1].method, "POST");
    QCOMPARE(log[1].path, "/ws/server.php?wsdl");
    QCOMPARE(log[1].body, envelope);
    QCOMPARE(received[1][0].value<peers::Request>().body, envelope);

    m_server.clearRequests();
    QVERIFY(m_server.requests().isEmpty());
}

void PeerServerTest::refusedPortRefuses() {
    const quint16 port = PeerServer::refusedPort();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!socket.waitForConnected(5000));
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
}

// A page font renamed from another is a font that reads back under the new page's family; a
// path told to answer with another page's font gets exactly that.
void PeerServerTest::renamedPageFontsAndOtherPagesFonts() {
    QFile source(qEnvironmentVariable("QURAN_BUNDLE_DIR") + "/AQF_P001_HA.ttf");
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray page1 = source.readAll();
    const QByteArray page123 = PeerServer::renamedPageFont(page1, 123);
    QCOMPARE(page123.size(), page1.size());
    QCOMPARE(QRawFont(page123, 20).familyName(), QStringLiteral("AQF_P123_HA"));
    QCOMPARE(QRawFont(PeerServer::renamedPageFont(page123, 7), 20).familyName(),
             QStringLiteral("AQF_P007_HA"));

    QTemporaryDir fonts;
    for (int page : {3, 4, 7}) {
        QFile out(fonts.filePath(QStringLiteral("page_%1.ttf").arg(page)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PeerServer::renamedPageFont(page1, page));
    }
    m_server.setFontsDirectory(fonts.path());
    m_server.setBehaviour("/Quran_fonts/page_7.ttf", Behaviour::OtherPageFont);
    m_server.setBehaviour("/Quran_fonts/page_3.ttf", Behaviour::OtherPageFont);
    QCOMPARE(QRawFont(get("/Quran_fonts/page_7.ttf").body, 20).familyName(), QStringLiteral("AQF_P003_HA"));
    QCOMPARE(QRawFont(get("/Quran_fonts/page_3.ttf").body, 20).familyName(), QStringLiteral("AQF_P004_HA"));
    QCOMPARE(QRawFont(get("/Quran_fonts/page_4.ttf").body, 20).familyName(), QStringLiteral("AQF_P004_HA"));
    m_server.setFontsDirectory(m_fonts.path());
}

QTEST_MAIN(PeerServerTest)
#include "tst_peerserver.moc"
