/*
 * Tests peers::PeerServer, an HTTP server on a local port, through real sockets: its per-path
 * misbehaviours, 404 answers, keep-alive and pipelining, page fonts made on request or ahead and
 * then cached, silent MP3 recitations with byte ranges, SOAP answers, canned answers and the
 * request log. One shared server is started in initTestCase and reset in init before each test.
 * Requests go out through send and are awaited in finish, which packs the reply into a Result. The
 * font-making tests build their own server around a StandInMaker, a shell script whose log shows
 * which runs ran, with which pages and how many at once. walkMp3 and soapValues check answers the
 * way a client would read them.
 */
#include "peerserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRawFont>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

using peers::PeerServer;
using Behaviour = PeerServer::Behaviour;

namespace {

// What a finished reply left behind, copied out so the reply can be deleted at once.
struct Result {
    // Stays 0 when no HTTP status line arrived, as with a request cut off by a client time-out.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    // -1 when the reply declared no Content-Length.
    qint64 declaredLength = -1;
    QByteArray contentRange;
};

// Wraps an empty element named action in a SOAP 1.1 body, e.g. "get_xml_status" gives
// <soap:Body><get_xml_status></get_xml_status></soap:Body>.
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
    // Only these elements are values; any other element, envelope and wrappers included, is passed
    // over.
    static const QStringList valueElements{"status", "icon", "name", "link", "type", "description"};
    QList<std::pair<QString, QString>> values;
    QXmlStreamReader reader(xml);
    QString open;
    // started turns true at the first value element, so whitespace before it is ignored but any
    // text after it counts as stray; filled marks that the open element already has its one run.
    bool started = false, filled = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && valueElements.contains(reader.name().toString())) {
            // A prefixed value element, or one opening inside another, is only warned about; it
            // then replaces the open one.
            if (!reader.prefix().isEmpty() || !open.isEmpty())
                qWarning() << "unexpected value element" << reader.qualifiedName();
            open = reader.name().toString();
            started = true;
            filled = false;
        } else if (reader.isEndElement() && !open.isEmpty()) {
            // An element with no character data still yields a pair, with an empty value, so
            // <status></status> gives {"status", ""}.
            if (!filled)
                values.append({open, QString()});
            open.clear();
        } else if (reader.isCharacters()) {
            // Text outside a value element, or a second run inside one (such as a CDATA section
            // after plain text), is recorded as "<stray>" so that the comparison in the test
            // fails.
            if (open.isEmpty() || filled) {
                if (started || !reader.isWhitespace())
                    values.append({QStringLiteral("<stray>"), reader.text().toString()});
                continue;
            }
            values.append({open, reader.text().toString()});
            filled = true;
        }
    }
    // A parse error is appended as a final pair rather than dropped, so a broken answer never
    // compares equal to the expected list.
    if (reader.hasError())
        values.append({QStringLiteral("<error>"), reader.errorString()});
    return values;
}

// valid is true only when the frames cover the data exactly; infoFrame tells whether the first
// frame carries an "Info" or "Xing" tag.
struct FrameWalk {
    bool valid = false;
    int frames = 0;
    bool infoFrame = false;
};

// Walks the file frame by frame from the MPEG headers alone.
FrameWalk walkMp3(const QByteArray &data) {
    // Indexed by the four bitrate bits and the two sample-rate bits of the header; index values
    // that give 0 end the walk.
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    FrameWalk walk;
    qsizetype offset = 0;
    // Each pass reads one four-byte big-endian header at offset and jumps by that frame's size, so
    // the walk stops at the first bytes that are not an MPEG-1 Layer III header.
    while (offset + 4 <= data.size()) {
        const quint32 h = qFromBigEndian<quint32>(data.constData() + offset);
        const bool mpeg1Layer3 =
            (h & 0xFFE00000) == 0xFFE00000 && ((h >> 19) & 3) == 3 && ((h >> 17) & 3) == 1;
        const int bitrate = kbps[(h >> 12) & 0xF] * 1000;
        const int rate = rates[(h >> 10) & 3];
        // Only 44100 Hz frames are accepted, which the test's length check relies on when it
        // divides by 44100.
        if (!mpeg1Layer3 || bitrate == 0 || rate == 0 || rate != 44100)
            return walk;
        // Frame length in bytes plus the padding bit: at 64 kbps, 144 * 64000 / 44100 = 208 in
        // integer arithmetic, 209 when padded.
        const int size = 144 * bitrate / rate + int((h >> 9) & 1);
        if (walk.frames == 0) {
            const QByteArray first = data.mid(offset, size);
            // The tag is searched only within the first frame's bytes, so a tag found further on
            // does not count.
            walk.infoFrame = first.contains("Info") || first.contains("Xing");
        }
        offset += size;
        ++walk.frames;
    }
    // A trailing part shorter than a header, or a header claiming more bytes than remain, leaves
    // offset unequal to the size and the walk invalid.
    walk.valid = offset == data.size() && walk.frames > 0;
    return walk;
}

// Stands in for tools/make-page-fonts with its command line: declares font set 7, writes one
// real font (a copy of its template) per page it is given, atomically, and records each run's
// process, pages and end in a log, so that a test sees what ran at once and in which order. A
// file "hold" in its folder holds every run before its first page, "hold-N" before page N.
class StandInMaker {
public:
    // One start line of runs.log: the shell's process id, the page arguments in order, and whether
    // a matching end line followed.
    struct Run {
        qint64 pid = 0;
        QList<int> pages;
        bool ended = false;
    };

    // The template and the script live in m_dir, which is removed with the object; qFatal stops
    // the whole test program if either cannot be written.
    explicit StandInMaker(const QByteArray &templateFont) {
        QFile font(m_dir.filePath("template.ttf"));
        if (!font.open(QIODevice::WriteOnly) || font.write(templateFont) != templateFont.size())
            qFatal("cannot write the stand-in's template font");
        QFile script(program());
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write the stand-in maker");
        // The script takes every argument that is not --out, --jobs or --quiet as a page, logs
        // "start <pid> <pages>", waits at each page while "hold" or "hold-<page>" exists, copies
        // the template to a hidden temporary and renames it to page_<page>.ttf so that a reader
        // never sees a half-written font, and logs "end <pid>" last.
        script.write(
            "#!/bin/sh\n"
            "PAGE_FONT_SET_VERSION = 7\n"
            "ctl='" +
            QFile::encodeName(m_dir.path()) +
            "'\n"
            "out= pages=\n"
            "while [ $# -gt 0 ]; do\n"
            "  case \"$1\" in\n"
            "    --out) out=$2; shift 2;;\n"
            "    --jobs) shift 2;;\n"
            "    --quiet) shift;;\n"
            "    *) pages=\"$pages $1\"; shift;;\n"
            "  esac\n"
            "done\n"
            "echo \"start $$$pages\" >> \"$ctl/runs.log\"\n"
            "for p in $pages; do\n"
            "  while [ -e \"$ctl/hold\" ] || [ -e \"$ctl/hold-$p\" ]; do sleep 0.01; done\n"
            "  cp \"$ctl/template.ttf\" \"$out/.tmp-$p\" && mv \"$out/.tmp-$p\" \"$out/page_$p.ttf\"\n"
            "done\n"
            "echo \"end $$\" >> \"$ctl/runs.log\"\n");
        script.close();
        // Without the owner execute bit the server could not start the script as a program.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString program() const { return m_dir.filePath("make-page-fonts"); }

    // Creating the empty file is all a hold needs, since the script only tests whether it exists;
    // the file is closed when the temporary QFile goes away.
    void hold(const QString &name = "hold") { QFile(m_dir.filePath(name)).open(QIODevice::WriteOnly); }
    void release(const QString &name = "hold") { QFile::remove(m_dir.filePath(name)); }

    // The runs in the order they started.
    QList<Run> runs() const {
        // No log yet means no run has started, so an empty list is returned.
        QFile log(m_dir.filePath("runs.log"));
        QList<Run> runs;
        if (!log.open(QIODevice::ReadOnly))
            return runs;
        for (const QByteArray &line : log.readAll().split('\n')) {
            // simplified() drops the line's trailing whitespace and the empty word before the
            // first page, so "start 123 2 3" gives the words start, 123, 2, 3.
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 2 && words[0] == "start") {
                Run run;
                run.pid = words[1].toLongLong();
                for (qsizetype i = 2; i < words.size(); ++i)
                    run.pages << words[i].toInt();
                runs << run;
            } else if (words.size() == 2 && words[0] == "end") {
                // An end line marks every started run with that pid as ended; an end with no start
                // before it is ignored.
                for (Run &run : runs)
                    if (run.pid == words[1].toLongLong())
                        run.ended = true;
            }
        }
        return runs;
    }

    // How many runs are going now.
    int going() const {
        const QList<Run> all = runs();
        // Counts started runs with no end line yet, e.g. three starts and one end give 2.
        return int(std::count_if(all.cbegin(), all.cend(), [](const Run &run) { return !run.ended; }));
    }

    // The most runs that were going at once.
    int mostAtOnce() const {
        QFile log(m_dir.filePath("runs.log"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        // Replays the log in its written order, adding one per start and taking one per end, so
        // starts, start, end, start give a peak of 2.
        int going = 0, most = 0;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.startsWith("start "))
                most = std::max(most, ++going);
            else if (line.startsWith("end "))
                --going;
        }
        return most;
    }

private:
    QTemporaryDir m_dir;
};

// Joins the pages of all runs in log order into one list.
QList<int> pagesOf(const QList<StandInMaker::Run> &runs) {
    QList<int> pages;
    for (const StandInMaker::Run &run : runs)
        pages << run.pages;
    return pages;
}

// The pages of each run in the order the server started them (runs that start together may
// write their own log lines in any order).
QList<QList<int>> runsOf(const QSignalSpy &making) {
    QList<QList<int>> runs;
    // The first argument of each fontMakingStarted emission is read as the list of pages that run
    // was started with.
    for (const QList<QVariant> &signal : making)
        runs << signal.at(0).value<QList<int>>();
    return runs;
}

// Joins the page lists in signal order, which the font tests compare with the expected page order.
QList<int> pagesOf(const QList<QList<int>> &runs) {
    QList<int> pages;
    for (const QList<int> &run : runs)
        pages << run;
    return pages;
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    // An unreadable or missing file reads as an empty array, which the callers' comparisons then
    // fail on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write is as fatal as a failed open, so fixture fonts are never left half written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

bool processGone(qint64 pid) {
    // Signal 0 sends nothing and only checks the process; only ESRCH counts as gone, so a process
    // that exists but cannot be signalled counts as alive.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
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
    void fontsAreMadeAheadOnSeveralWorkers();
    void requestedPageJumpsTheQueue();
    void fontIsServedAsSoonAsItIsMade();
    void fontOfAnotherSetIsMadeAgainWhenAskedFor();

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
    // A non-empty postBody turns the request into a POST; a transfer time-out of 0 leaves the
    // request with none.
    QNetworkReply *send(const QString &path, const QByteArray &postBody = {}, const QByteArray &range = {},
                        int transferTimeoutMs = 0);
    // Waits up to timeoutMs for the reply, then reads it; the reply is deleted later on the event
    // loop.
    Result finish(QNetworkReply *reply, int timeoutMs = 30000);
    Result get(const QString &path, const QByteArray &range = {}) { return finish(send(path, {}, range)); }
    Result post(const QString &path, const QByteArray &body) { return finish(send(path, body)); }

    QNetworkReply *sendTo(const PeerServer &server, int page);

    // Cache folder of the shared server; it is removed when the test object goes away.
    QTemporaryDir m_fonts;
    QString m_maker;
    QByteArray m_oldFont;      // a real font that says nothing of a font set
    QByteArray m_currentFont;  // the same saying "AQF page-font set 7", as the stand-in makes
    QByteArray m_otherSetFont; // the same saying "AQF page-font set 6"
    // Shared by every test that does not build its own server; init puts back the settings that
    // tests change.
    PeerServer m_server;
    QNetworkAccessManager m_nam;
};

QNetworkReply *PeerServerTest::send(const QString &path, const QByteArray &postBody, const QByteArray &range,
                                    int transferTimeoutMs) {
    // Paths are appended to the server's base URL as given, so a caller must encode any query or
    // space itself.
    QNetworkRequest request(QUrl(m_server.baseUrl().toString() + path));
    request.setTransferTimeout(transferTimeoutMs);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    if (postBody.isEmpty())
        return m_nam.get(request);
    // The SOAP endpoint is only ever sent XML bodies here.
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml; charset=utf-8");
    return m_nam.post(request, postBody);
}

Result PeerServerTest::finish(QNetworkReply *reply, int timeoutMs) {
    Result r;
    // The QTRY macro returns from the function it sits in on failure, which a function returning
    // Result cannot do; the void lambda takes that return, and reading the reply goes on
    // afterwards.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), timeoutMs); }();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.error = reply->error();
    // A reply that was never opened has no body to read, so the body is left empty.
    r.body = reply->isOpen() ? reply->readAll() : QByteArray();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    r.declaredLength = length.isValid() ? length.toLongLong() : -1;
    r.contentRange = reply->rawHeader("Content-Range");
    reply->deleteLater();
    return r;
}

void PeerServerTest::initTestCase() {
    // Both folders come from the environment: the bundle gives the verse store and a reference
    // page font, the source tree gives the real font maker.
    const QString bundle = qEnvironmentVariable("QURAN_BUNDLE_DIR");
    const QString source = qEnvironmentVariable("QURAN_SOURCE_DIR");
    QVERIFY2(!bundle.isEmpty() && !source.isEmpty(), "QURAN_BUNDLE_DIR and QURAN_SOURCE_DIR must be set");
    QVERIFY(m_fonts.isValid());
    m_maker = source + "/tools/make-page-fonts";
    m_server.setFontsDirectory(m_fonts.path());
    m_server.setMakePageFontsProgram(m_maker);
    // The store is where the server finds the verses, which the 404 and recitation tests depend
    // on.
    QVERIFY(m_server.setStorePath(bundle + "/QuranAyah.sqlite"));
    // listen picks a free port; the port check below shows one was really bound.
    QVERIFY(m_server.listen());
    QVERIFY(m_server.port() != 0);

    // Fonts of known sets, written by fontTools (which the font maker needs anyway).
    m_oldFont = readFile(bundle + "/AQF_P001_HA.ttf");
    // The bundled page-1 font serves as the font that names no font set.
    QVERIFY(!m_oldFont.isEmpty());
    QTemporaryDir work;
    // Set 6 and set 7 copies differ from the bundled font only in their version string, name ID 5,
    // which is replaced in both the Windows and the Macintosh name records.
    for (const int set : {6, 7}) {
        const QString out = work.filePath(QString("set%1.ttf").arg(set));
        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c",
                      "import sys\n"
                      "from fontTools.ttLib import TTFont\n"
                      "font = TTFont(sys.argv[1])\n"
                      "font['name'].removeNames(nameID=5)\n"
                      "font['name'].setName(sys.argv[3], 5, 3, 1, 0x409)\n"
                      "font['name'].setName(sys.argv[3], 5, 1, 0, 0)\n"
                      "font.save(sys.argv[2])\n",
                      bundle + "/AQF_P001_HA.ttf", out, QString("AQF page-font set %1").arg(set)});
        // Allows a minute for Python and fontTools to start; a failed run shows the script's error
        // output as the message.
        QVERIFY(python.waitForFinished(60000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        (set == 7 ? m_currentFont : m_otherSetFont) = readFile(out);
    }
    QVERIFY(QRawFont(m_currentFont, 20).isValid());
    // The three fonts must differ in bytes, or the tests that tell the sets apart by comparing
    // bodies would pass for the wrong reason.
    QVERIFY(m_currentFont != m_otherSetFont && m_currentFont != m_oldFont);
}

void PeerServerTest::init() {
    // Behaviours, the request log, the maker program and the audio length settings are changed by
    // single tests and would otherwise leak into the next one.
    m_server.clearBehaviours();
    m_server.clearRequests();
    m_server.setMakePageFontsProgram(m_maker);
    // With 0.5 s at least and 0.01 s per letter, recitations stay short unless a test asks
    // otherwise.
    m_server.setAudioMinimumSeconds(0.5);
    m_server.setAudioSecondsPerLetter(0.01);
}

// Each row gives the status expected, whether the client reports an error, and whether the body
// equals the normal answer.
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
    // Status 0 because the client gives up before any status line arrives.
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
    // The normal answer is fetched first, before any behaviour is set, to compare the misbehaving
    // answers with.
    const Result normal = get(path);
    QCOMPARE(normal.status, 200);

    // A 400 ms delay, a 2 ms trickle interval and a 3 MiB oversized body keep each row short.
    m_server.setSlowDuration(400);
    m_server.setTrickleInterval(2);
    m_server.setOversizedBytes(3 * 1024 * 1024);
    m_server.setBehaviour(path, behaviour);
    // Only a client time-out ends a hanging request.
    const Result r = finish(send(path, {}, {}, behaviour == Behaviour::Hang ? 800 : 0));

    // With the Hang row the 800 ms client time-out ends the request, which is why it reports an
    // error and no status.
    QCOMPARE(r.status, status);
    QCOMPARE(r.error != QNetworkReply::NoError, fails);
    QCOMPARE(r.body == normal.body, realBody);
    if (behaviour == Behaviour::HtmlErrorPage) {
        QVERIFY(r.contentType.startsWith("text/html"));
        QVERIFY(r.body.contains("<html>"));
    }
    if (behaviour == Behaviour::CutBody) {
        QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
        // The body stops short of the declared length and the server closes the connection.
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

// Paths the server must reject before doing any work, including surah and verse numbers past their
// ranges and a page number with a leading zero.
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
    // No 404 may start font making, as a page outside 1 to 604 or a misspelt one would otherwise
    // do.
    QSignalSpy making(&m_server, &PeerServer::fontMakingStarted);
    QCOMPARE(get(path).status, 404);
    QCOMPARE(making.count(), 0);
}

void PeerServerTest::keepAliveAndPipelining() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.port());
    QVERIFY(socket.waitForConnected(5000));
    // Three requests in one write: a GET, a POST whose Content-Length is the envelope size, and a
    // GET asking for the connection to be closed, so the server must answer in order on one
    // connection and then close it.
    socket.write("GET /webservices/about_us.php HTTP/1.1\r\nHost: peers\r\n\r\n"
                 "POST /ws/server.php?wsdl HTTP/1.1\r\nHost: peers\r\nContent-Length: " +
                 QByteArray::number(soapEnvelope("get_xml_status").size()) + "\r\n\r\n" +
                 soapEnvelope("get_xml_status") +
                 "GET /missing HTTP/1.1\r\nHost: peers\r\nConnection: close\r\n\r\n");
    QByteArray received;
    // The comma expression appends whatever has arrived on each poll, and the loop ends once the
    // server has closed the socket.
    QTRY_VERIFY_WITH_TIMEOUT(
        (received += socket.readAll(), socket.state() == QAbstractSocket::UnconnectedState), 10000);
    received += socket.readAll();

    // Three answers in order, each exactly as long as it says, then the server closes.
    QList<int> statuses;
    qsizetype offset = 0;
    // Each pass finds the blank line after a header block, takes the status from "HTTP/1.1 404
    // ..." at positions 9 to 11, and jumps past the body by its Content-Length, so every answer
    // must declare one.
    while (offset < received.size()) {
        const qsizetype end = received.indexOf("\r\n\r\n", offset);
        QVERIFY(end > 0);
        const QByteArray head = received.mid(offset, end - offset);
        statuses.append(head.mid(9, 3).toInt());
        const qsizetype at = head.toLower().indexOf("content-length: ");
        QVERIFY(at > 0);
        offset = end + 4 + head.mid(at + 16).split('\r').first().toLongLong();
    }
    // Landing exactly on the end shows no answer was longer or shorter than it declared.
    QCOMPARE(offset, received.size());
    QCOMPARE(statuses, QList<int>({200, 200, 404}));
}

void PeerServerTest::pageFontIsMadeOnceAndCached() {
    QSignalSpy making(&m_server, &PeerServer::fontMakingStarted);
    // Both requests go out before either is awaited, so the second arrives while the first font is
    // being made; the real maker can take long, hence the two-minute waits.
    QNetworkReply *first = send("/Quran_fonts/page_1.ttf");
    QNetworkReply *second = send("/Quran_fonts/page_1.ttf");
    const Result a = finish(first, 120000);
    const Result b = finish(second, 120000);
    QCOMPARE(a.status, 200);
    QCOMPARE(b.status, 200);
    QCOMPARE(a.body, b.body);
    // One run serves both waiting requests.
    QCOMPARE(making.count(), 1);

    const QRawFont font(a.body, 20);
    QVERIFY(font.isValid());
    // The real maker keeps the family name of the page.
    QCOMPARE(font.familyName(), "AQF_P001_HA");

    QFile cached(m_fonts.filePath("page_1.ttf"));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    // What was served is also what was cached in the fonts folder.
    QCOMPARE(cached.readAll(), a.body);

    const Result again = get("/Quran_fonts/page_1.ttf");
    QCOMPARE(again.body, a.body);
    // A third request is answered from the cache without another run.
    QCOMPARE(making.count(), 1);
}

void PeerServerTest::pageFontMakerFailureIsAnError() {
    // A program that does not exist makes the request fail with 500 and leaves no cached file
    // behind.
    m_server.setMakePageFontsProgram(m_fonts.filePath("no-such-program"));
    QCOMPARE(get("/Quran_fonts/page_2.ttf").status, 500);
    QVERIFY(!QFile::exists(m_fonts.filePath("page_2.ttf")));
}

// Requests a page font from a server other than the shared one.
QNetworkReply *PeerServerTest::sendTo(const PeerServer &server, int page) {
    return m_nam.get(
        QNetworkRequest(QUrl(server.baseUrl().toString() + QString("/Quran_fonts/page_%1.ttf").arg(page))));
}

// Unasked, the server makes every missing page font from page 2 on, several runs at once but no
// more than it was given, front pages first and one to a run; a font of the maker's set is kept,
// one of another set is made again; and no maker is left when the server stops.
void PeerServerTest::fontsAreMadeAheadOnSeveralWorkers() {
    StandInMaker maker(m_currentFont);
    QTemporaryDir fonts;
    // Pages from 40 on are made already (but 500, of another set); of the pages before, 6 is
    // made, 5 and 7 of other sets. (Fewer pages to make keep the test short.)
    for (int page = 40; page <= 604; ++page)
        writeFile(fonts.filePath(QString("page_%1.ttf").arg(page)),
                  page == 500 ? m_otherSetFont : m_currentFont);
    writeFile(fonts.filePath("page_5.ttf"), m_oldFont);
    writeFile(fonts.filePath("page_6.ttf"), m_currentFont);
    writeFile(fonts.filePath("page_7.ttf"), m_otherSetFont);
    // Pages 2 to 39 except 6, whose font is already of set 7, and then page 500: page 5, which
    // names no set, and page 7 are made again too.
    QList<int> expected;
    for (int page = 2; page < 40; ++page)
        if (page != 6)
            expected << page;
    expected << 500;
    QList<qint64> pids;
    {
        PeerServer server;
        server.setFontsDirectory(fonts.path());
        server.setMakePageFontsProgram(maker.program());
        QCOMPARE(server.pageFontSet(), 7);
        QVERIFY(server.listen());

        QSignalSpy making(&server, &PeerServer::fontMakingStarted);
        // The hold keeps every run waiting before its first page, so the three runs started stay
        // going together.
        maker.hold();
        server.makeFontsAhead(3);
        QTRY_COMPARE_WITH_TIMEOUT(maker.runs().size(), 3, 20000);
        // Three runs at once, each of one page from the front.
        QTRY_COMPARE(making.count(), 3);
        QCOMPARE(runsOf(making), QList<QList<int>>({{2}, {3}, {4}}));
        QCOMPARE(maker.going(), 3);
        // Releasing lets the held runs finish and later runs go straight through.
        maker.release();

        // Waits until every expected page has been given to some run and no run is left going.
        QTRY_VERIFY_WITH_TIMEOUT(pagesOf(maker.runs()).size() == expected.size() && maker.going() == 0,
                                 60000);
        // Every page to make once, in page order; none of the maker's set made again.
        QTRY_COMPARE(making.count(), maker.runs().size());
        QCOMPARE(pagesOf(runsOf(making)), expected);
        // Over the whole making, no more than the three workers allowed were ever going at once.
        QCOMPARE(maker.mostAtOnce(), 3);
        // Later runs take several pages each.
        const QList<QList<int>> runs = runsOf(making);
        QVERIFY(
            std::any_of(runs.cbegin(), runs.cend(), [](const QList<int> &run) { return run.size() > 2; }));
        // Making ahead alone sends no HTTP requests and so logs none.
        QVERIFY(server.requests().isEmpty());
        for (int page = 2; page <= 604; ++page)
            QCOMPARE(readFile(fonts.filePath(QString("page_%1.ttf").arg(page))), m_currentFont);
        // No entry matching ".making-*" may be left in the fonts folder once all runs have ended.
        QVERIFY(QDir(fonts.path()).entryList({".making-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

        // Served from the disk from now on.
        making.clear();
        const Result r = finish(sendTo(server, 300));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, m_currentFont);
        QCOMPARE(making.count(), 0);

        // The server stops with runs going: they go with it. (Fonts replaced by older ones are
        // made again.)
        maker.hold();
        writeFile(fonts.filePath("page_9.ttf"), m_oldFont);
        writeFile(fonts.filePath("page_10.ttf"), m_oldFont);
        server.makeFontsAhead(2);
        QTRY_COMPARE_WITH_TIMEOUT(maker.going(), 2, 20000);
        for (const auto &run : maker.runs())
            if (!run.ended)
                pids << run.pid;
    }
    // Both pids were taken while their runs were going, so each must be gone once the server's
    // destructor has run.
    QCOMPARE(pids.size(), 2);
    for (qint64 pid : std::as_const(pids))
        QVERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    // Removes the hold in case a script were still waiting on it.
    maker.release();
}

// A page asked for is made at once, beside the runs working ahead, with the pages after it; when
// every maker is busy it is the next made, before the pages ahead.
void PeerServerTest::requestedPageJumpsTheQueue() {
    StandInMaker maker(m_currentFont);
    QTemporaryDir fonts;
    PeerServer server;
    server.setFontsDirectory(fonts.path());
    server.setMakePageFontsProgram(maker.program());
    QVERIFY(server.listen());

    QSignalSpy making(&server, &PeerServer::fontMakingStarted);
    maker.hold();
    // Two held runs ahead, on pages 2 and 3; each asked-for page then starts a run of its own
    // beside them.
    server.makeFontsAhead(2);
    QTRY_COMPARE_WITH_TIMEOUT(maker.runs().size(), 2, 20000);
    QNetworkReply *page300 = sendTo(server, 300);
    // Page 300 starts a third run without waiting for the held ones.
    QTRY_COMPARE_WITH_TIMEOUT(maker.runs().size(), 3, 20000);
    QNetworkReply *page500 = sendTo(server, 500);
    QTRY_COMPARE_WITH_TIMEOUT(maker.runs().size(), 4, 20000);
    // Every maker is busy now (two ahead, two asked for): this one waits for the first free.
    QNetworkReply *page550 = sendTo(server, 550);
    QTRY_COMPARE(server.requests().size(), 3);
    QCOMPARE(maker.runs().size(), 4);
    maker.release();

    for (QNetworkReply *reply : {page300, page500, page550}) {
        const Result r = finish(reply);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, m_currentFont);
    }
    QTRY_VERIFY_WITH_TIMEOUT(making.count() >= 6, 20000);
    const QList<QList<int>> runs = runsOf(making);
    // The asked-for runs each take four pages from the page asked for, e.g. page 300 gives 300,
    // 301, 302 and 303.
    QCOMPARE(runs.mid(0, 5),
             QList<QList<int>>({{2}, {3}, {300, 301, 302, 303}, {500, 501, 502, 503}, {550, 551, 552, 553}}));
    // Then on from where making ahead was, without the pages made already.
    QCOMPARE(runs[5].first(), 4);
    QVERIFY(!pagesOf(runs.mid(5)).contains(301));
}

// A run of several pages hands each page out as it is made, not when the run ends.
void PeerServerTest::fontIsServedAsSoonAsItIsMade() {
    StandInMaker maker(m_currentFont);
    QTemporaryDir fonts;
    PeerServer server;
    server.setFontsDirectory(fonts.path());
    server.setMakePageFontsProgram(maker.program());
    QVERIFY(server.listen());

    // One worker: runs of page 2, then pages 3 and 4, held before page 4.
    maker.hold("hold-4");
    server.makeFontsAhead(1);
    QTRY_COMPARE_WITH_TIMEOUT(maker.runs().size(), 2, 20000);
    // Page 3 is served while its run is still going, which the run's missing end line below
    // confirms.
    const Result r = finish(sendTo(server, 3));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, m_currentFont);
    const QList<StandInMaker::Run> runs = maker.runs();
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[1].pages, QList<int>({3, 4}));
    QVERIFY(!runs[1].ended);
    maker.release("hold-4");
    // Once page 4's hold is gone its run finishes and page 4 is served too.
    QCOMPARE(finish(sendTo(server, 4)).body, m_currentFont);
}

// Without making ahead, a font of another set is made again when it is asked for, not served.
void PeerServerTest::fontOfAnotherSetIsMadeAgainWhenAskedFor() {
    StandInMaker maker(m_currentFont);
    QTemporaryDir fonts;
    // Page 9 names no set, page 10 names set 6, page 11 names the maker's set 7.
    writeFile(fonts.filePath("page_9.ttf"), m_oldFont);
    writeFile(fonts.filePath("page_10.ttf"), m_otherSetFont);
    writeFile(fonts.filePath("page_11.ttf"), m_currentFont);
    PeerServer server;
    server.setFontsDirectory(fonts.path());
    server.setMakePageFontsProgram(maker.program());
    QVERIFY(server.listen());
    for (const int page : {9, 10, 11}) {
        const Result r = finish(sendTo(server, page));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, m_currentFont);
    }
    // Only the two fonts not of set 7 were made, one run each, in the order asked; page 11 was
    // served from the disk.
    QCOMPARE(pagesOf(maker.runs()), QList<int>({9, 10}));
    QCOMPARE(readFile(fonts.filePath("page_9.ttf")), m_currentFont);
}

void PeerServerTest::recitationIsSilentMp3OfTheVerseLength() {
    // With no seconds per letter every verse lasts the minimum, 1.5 s, whatever its length.
    m_server.setAudioSecondsPerLetter(0);
    m_server.setAudioMinimumSeconds(1.5);
    // The reciter folder name does not matter, a percent-encoded space included.
    for (const QString folder : {"Alafasy_64kbps", "Any Reciter"}) {
        const Result r = get("/data/" + QUrl::toPercentEncoding(folder) + "/001001.mp3");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, "audio/mpeg");
        const FrameWalk walk = walkMp3(r.body);
        QVERIFY(walk.valid);
        QVERIFY(walk.infoFrame);
        // The first frame is the Info or Xing frame and holds no audio; each other frame holds
        // 1152 samples at 44100 Hz.
        const double seconds = (walk.frames - 1) * 1152 / 44100.0;
        // The audio may only overshoot by less than one frame: 1.5 s needs 58 audio frames, 58 *
        // 1152 / 44100 = 1.515 s, so 59 frames in all.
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
    // With a 0.2 s minimum and 0.02 s per letter, the longest verse's body must be over ten times
    // the shortest's.
    QVERIFY2(longest.body.size() > 10 * shortest.body.size(),
             qPrintable(QString("%1 vs %2 bytes").arg(longest.body.size()).arg(shortest.body.size())));
}

// first and length are the arguments of QByteArray::mid on the whole file, with a negative first
// counted from the end.
void PeerServerTest::ranges_data() {
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("first");  // negative: from the end
    QTest::addColumn<int>("length"); // negative: to the end

    QTest::newRow("closed") << QByteArray("bytes=0-99") << 206 << 0 << 100;
    QTest::newRow("open end") << QByteArray("bytes=300-") << 206 << 300 << -1;
    QTest::newRow("suffix") << QByteArray("bytes=-50") << 206 << -50 << 50;
    QTest::newRow("past the end") << QByteArray("bytes=100000000-") << 416 << 0 << 0;
    // A range whose end is before its start is ignored, and the whole file comes back with 200.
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
    // For "bytes=-50" from is size - 50; length -1 makes mid read to the end.
    const qsizetype from = first < 0 ? whole.size() + first : first;
    QCOMPARE(r.body, whole.mid(from, length));
    if (status == 206) {
        // For "bytes=0-99" this expects "bytes 0-99/<size>"; the end is taken from the body
        // actually received, which covers the open-ended row.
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

    // Set to "true" the status answer follows; it is put back to "false" so later tests see the
    // default.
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
    // The icon of the last application is five values from the end, since each application's
    // values start with its icon.
    QCOMPARE(get(QUrl(manyValues[manyValues.size() - 5].second).path()).status, 200);

    // Escaped, non-ASCII, empty and split values, written indented.
    m_server.setAppList(PeerServer::AppList::Tricky);
    const Result tricky = post("/ws/server.php?wsdl", soapEnvelope("get_my_apps"));
    // The shared server is put back to Sample before any check can fail and end the test early.
    m_server.setAppList(PeerServer::AppList::Sample);
    QVERIFY(tricky.body.contains("A &amp; B"));
    QVERIFY(tricky.body.contains("<![CDATA["));
    QVERIFY(tricky.body.contains("\n    "));
    // Parsed with readElementText, which joins text, entities and CDATA within an element into one
    // string, unlike soapValues.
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
    // The fourth description is split into plain text and a CDATA section, which readElementText
    // joins.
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
    // With both cleared, the built-in answer, which mentions "About_Us", comes back.
    QVERIFY(get("/webservices/about_us.php").body.contains("About_Us"));
}

void PeerServerTest::soapApplications() {
    const Result r = post("/ws/server.php?wsdl", soapEnvelope("get_my_apps"));
    QCOMPARE(r.status, 200);
    const QList<std::pair<QString, QString>> values = soapValues(r.body);
    static const QStringList order{"icon", "name", "link", "type", "description"};
    // The Sample list must hold three or four applications, five values each, in the order icon,
    // name, link, type, description, with none blank.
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
    // The icon must decode as a real PNG image.
    QVERIFY(!QImage::fromData(png.body, "PNG").isNull());
    QCOMPARE(get(link.path()).status, 200);
}

void PeerServerTest::soapUnknownAction() {
    const Result r = post("/ws/server.php?wsdl", soapEnvelope("get_weather"));
    // An action the server does not know gets a 500 with a SOAP fault in the body.
    QCOMPARE(r.status, 500);
    QVERIFY(r.body.contains("Fault>"));
}

void PeerServerTest::requestLog() {
    QSignalSpy received(&m_server, &PeerServer::requestReceived);
    const QByteArray envelope = soapEnvelope("get_xml_status");
    get("/webservices/about_us.php");
    post("/ws/server.php?wsdl", envelope);

    // Requests are logged in arrival order, POST bodies included, and each is also sent with
    // requestReceived.
    QTRY_COMPARE(received.count(), 2);
    const QList<peers::Request> log = m_server.requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].method, "GET");
    QCOMPARE(log[0].path, "/webservices/about_us.php");
    QCOMPARE(log[1].method, "POST");
    QCOMPARE(log[1].path, "/ws/server.php?wsdl");
    QCOMPARE(log[1].body, envelope);
    // The second emission's first argument carries the same Request, body included.
    QCOMPARE(received[1][0].value<peers::Request>().body, envelope);

    m_server.clearRequests();
    QVERIFY(m_server.requests().isEmpty());
}

void PeerServerTest::refusedPortRefuses() {
    // A port on which nothing listens, so a connection is refused rather than left waiting.
    const quint16 port = PeerServer::refusedPort();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Refusal must be reported as such, not as a time-out, within five seconds.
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
    // Renaming keeps the font's size.
    QCOMPARE(page123.size(), page1.size());
    QCOMPARE(QRawFont(page123, 20).familyName(), QStringLiteral("AQF_P123_HA"));
    // A renamed font can be renamed again, e.g. page 123's to page 7's.
    QCOMPARE(QRawFont(PeerServer::renamedPageFont(page123, 7), 20).familyName(),
             QStringLiteral("AQF_P007_HA"));

    QTemporaryDir fonts;
    // Pages 3, 4 and 7 are each written as the page-1 font renamed to that page.
    for (int page : {3, 4, 7}) {
        QFile out(fonts.filePath(QStringLiteral("page_%1.ttf").arg(page)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PeerServer::renamedPageFont(page1, page));
    }
    m_server.setFontsDirectory(fonts.path());
    // With this behaviour page 7 answers with page 3's font and page 3 with page 4's, while page 4
    // has none and answers with its own.
    m_server.setBehaviour("/Quran_fonts/page_7.ttf", Behaviour::OtherPageFont);
    m_server.setBehaviour("/Quran_fonts/page_3.ttf", Behaviour::OtherPageFont);
    QCOMPARE(QRawFont(get("/Quran_fonts/page_7.ttf").body, 20).familyName(), QStringLiteral("AQF_P003_HA"));
    QCOMPARE(QRawFont(get("/Quran_fonts/page_3.ttf").body, 20).familyName(), QStringLiteral("AQF_P004_HA"));
    QCOMPARE(QRawFont(get("/Quran_fonts/page_4.ttf").body, 20).familyName(), QStringLiteral("AQF_P004_HA"));
    // The shared server goes back to its own cache folder, since this one is removed when the test
    // ends.
    m_server.setFontsDirectory(m_fonts.path());
}

// QTEST_MAIN builds the main function; the moc include is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(PeerServerTest)
#include "tst_peerserver.moc"
