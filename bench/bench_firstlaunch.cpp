// The first launch as a user meets it: the real application against the real local peers, on a
// fresh home. Measures the time from starting the program until "Read the Quran" answers a click,
// with an empty fonts folder at the peers and with every page font already made there, in the
// same run; the second is the floor (splash, start-up and the fonts of pages 2-9 served from the
// disk). The window is served over Qt's VNC platform and clicked through it, as a person would.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kWidth = 390;
constexpr int kHeight = 844;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

quint16 freePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// A VNC viewer just big enough to see the window and click on it: RFB 3.3 to 3.8, no security,
// raw pixels in 32-bit true colour.
class VncViewer {
public:
    bool connectTo(quint16 port, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            m_socket.connectToHost(QHostAddress::LocalHost, port);
            if (m_socket.waitForConnected(200))
                return handshake();
            m_socket.abort();
            QThread::msleep(20);
        }
        return false;
    }

    // Reads what the server sent within the time given and applies it to the frame.
    bool pump(int timeoutMs) {
        if (!m_requested) {
            requestUpdate(true);
            m_requested = true;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (m_socket.bytesAvailable() == 0 &&
                !m_socket.waitForReadyRead(int(timeoutMs - waited.elapsed())))
                return m_socket.state() == QAbstractSocket::ConnectedState;
            if (!readMessage())
                return false;
        }
        return true;
    }

    void click(QPoint at) {
        pointer(1, at);
        pointer(0, at);
        m_socket.flush();
    }

    const QImage &frame() const { return m_frame; }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

private:
    bool read(char *data, qint64 size) {
        qint64 got = 0;
        while (got < size) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(10000))
                return false;
            const qint64 n = m_socket.read(data + got, size - got);
            if (n < 0)
                return false;
            got += n;
        }
        return true;
    }
    template <typename T> std::optional<T> readBig() {
        char buffer[sizeof(T)];
        if (!read(buffer, sizeof(T)))
            return std::nullopt;
        return qFromBigEndian<T>(buffer);
    }
    void writeBig16(QByteArray &out, quint16 value) {
        out.append(char(value >> 8)).append(char(value & 0xff));
    }

    bool handshake() {
        char version[12];
        if (!read(version, 12) || !QByteArray(version, 12).startsWith("RFB 003."))
            return false;
        const int minor = QByteArray(version + 8, 3).toInt();
        const QByteArray answer = minor >= 8   ? "RFB 003.008\n"
                                  : minor >= 7 ? "RFB 003.007\n"
                                               : "RFB 003.003\n";
        m_socket.write(answer);
        if (minor < 7) {
            const auto type = readBig<quint32>();
            if (!type || *type != 1)
                return false;
        } else {
            const auto count = readBig<quint8>();
            if (!count || *count == 0)
                return false;
            QByteArray types(*count, 0);
            if (!read(types.data(), types.size()) || !types.contains(char(1)))
                return false;
            m_socket.write(QByteArray(1, char(1)));
            if (minor >= 8) {
                const auto result = readBig<quint32>();
                if (!result || *result != 0)
                    return false;
            }
        }
        m_socket.write(QByteArray(1, char(1))); // shared
        char init[20];
        if (!read(init, 20))
            return false;
        const int width = qFromBigEndian<quint16>(init);
        const int height = qFromBigEndian<quint16>(init + 2);
        const auto nameLength = readBig<quint32>();
        if (!nameLength)
            return false;
        QByteArray name(qsizetype(*nameLength), 0);
        if (!read(name.data(), name.size()))
            return false;
        m_frame = QImage(width, height, QImage::Format_RGB32);
        m_frame.fill(Qt::black);

        // 32 bits per pixel, depth 24, little-endian, true colour, 8 bits each at 16, 8, 0.
        QByteArray format(4, 0);
        format[0] = 0;
        format += QByteArray("\x20\x18\x00\x01\x00\xff\x00\xff\x00\xff\x10\x08\x00\x00\x00\x00", 16);
        m_socket.write(format);
        QByteArray encodings("\x02\x00", 2);
        writeBig16(encodings, 1);
        encodings.append(QByteArray(4, 0)); // raw
        m_socket.write(encodings);
        requestUpdate(false);
        m_requested = true;
        m_socket.flush();
        return true;
    }

    void requestUpdate(bool incremental) {
        QByteArray request(1, char(3));
        request.append(char(incremental ? 1 : 0));
        writeBig16(request, 0);
        writeBig16(request, 0);
        writeBig16(request, quint16(m_frame.width()));
        writeBig16(request, quint16(m_frame.height()));
        m_socket.write(request);
        m_socket.flush();
    }

    void pointer(int buttons, QPoint at) {
        QByteArray event(1, char(5));
        event.append(char(buttons));
        writeBig16(event, quint16(at.x()));
        writeBig16(event, quint16(at.y()));
        m_socket.write(event);
    }

    bool readMessage() {
        const auto type = readBig<quint8>();
        if (!type)
            return false;
        switch (*type) {
        case 0: { // frame buffer update
            char head[3];
            if (!read(head, 3))
                return false;
            const int rects = qFromBigEndian<quint16>(head + 1);
            for (int i = 0; i < rects; ++i) {
                char rect[12];
                if (!read(rect, 12))
                    return false;
                const int x = qFromBigEndian<quint16>(rect), y = qFromBigEndian<quint16>(rect + 2);
                const int w = qFromBigEndian<quint16>(rect + 4), h = qFromBigEndian<quint16>(rect + 6);
                if (qFromBigEndian<qint32>(rect + 8) != 0)
                    return false; // only raw was offered
                QByteArray pixels(qsizetype(w) * h * 4, 0);
                if (!read(pixels.data(), pixels.size()))
                    return false;
                for (int row = 0; row < h; ++row) {
                    if (y + row >= m_frame.height())
                        break;
                    const auto *source =
                        reinterpret_cast<const quint32 *>(pixels.constData()) + qsizetype(row) * w;
                    auto *target = reinterpret_cast<quint32 *>(m_frame.scanLine(y + row)) + x;
                    for (int column = 0; column < w && x + column < m_frame.width(); ++column)
                        target[column] = 0xff000000u | qFromLittleEndian(source[column]);
                }
            }
            requestUpdate(true);
            return true;
        }
        case 1: { // colour map: not asked for
            char head[5];
            if (!read(head, 5))
                return false;
            QByteArray entries(qFromBigEndian<quint16>(head + 3) * 6, 0);
            return read(entries.data(), entries.size());
        }
        case 2: // bell
            return true;
        case 3: { // cut text
            char head[7];
            if (!read(head, 7))
                return false;
            QByteArray text(qsizetype(qFromBigEndian<quint32>(head + 3)), 0);
            return read(text.data(), text.size());
        }
        default:
            return false;
        }
    }

    QTcpSocket m_socket;
    QImage m_frame;
    bool m_requested = false;
};

// Where the home screen's "Read the Quran" button and the plain background around it are, in a
// 390 x 844 window: the button's left and right ends (clear of its title), then background.
const QPoint kButton = {195, 443};
const QList<QPoint> kButtonPoints = {{60, 443}, {330, 443}};
const QList<QPoint> kBackgroundPoints = {{195, 700}, {195, 150}, {20, 443}};

struct Look {
    QList<QRgb> colours; // at kButtonPoints, then kBackgroundPoints
};

Look lookOf(const QImage &frame) {
    Look look;
    for (const QPoint &point : kButtonPoints + kBackgroundPoints)
        look.colours << frame.pixel(point);
    return look;
}

int brightness(QRgb c) {
    return qRed(c) + qGreen(c) + qBlue(c);
}

int backgroundBrightness(const Look &look) {
    int sum = 0;
    for (qsizetype i = kButtonPoints.size(); i < look.colours.size(); ++i)
        sum += brightness(look.colours[i]);
    return sum;
}

// The home screen, with the progress overlay dimming it or not: every point is its colour on the
// home screen scaled by one factor (the overlay is translucent black).
bool looksLike(const Look &now, const Look &home) {
    const int homeBackground = backgroundBrightness(home);
    if (homeBackground == 0)
        return false;
    const double k = double(backgroundBrightness(now)) / homeBackground;
    if (k < 0.3 || k > 3.5)
        return false;
    for (qsizetype i = 0; i < now.colours.size(); ++i) {
        const QRgb a = now.colours[i], b = home.colours[i];
        if (std::abs(qRed(a) - k * qRed(b)) > 12 || std::abs(qGreen(a) - k * qGreen(b)) > 12 ||
            std::abs(qBlue(a) - k * qBlue(b)) > 12)
            return false;
    }
    return true;
}

// The home screen has come when the button stands out from the background (the splash is one
// colour).
bool isHome(const Look &look) {
    int button = 0, background = 0;
    for (qsizetype i = 0; i < look.colours.size(); ++i)
        (i < kButtonPoints.size() ? button : background) += brightness(look.colours[i]);
    return background / int(kBackgroundPoints.size()) - button / int(kButtonPoints.size()) > 150;
}

struct Programs {
    QString quran;
    QString peers;
    QString bundle;
    QString maker;
};

// The local peers as ./run starts them, on a fonts folder of the bench's.
class Peers {
public:
    bool start(const Programs &programs, const QString &fonts, const QString &state) {
        const QString portFile = state + QStringLiteral("/port");
        QFile::remove(portFile);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{message}"));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(programs.peers);
        m_process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"),
                                portFile, QStringLiteral("--bundle"), programs.bundle,
                                QStringLiteral("--fonts"), fonts});
        m_process.setStandardOutputFile(state + QStringLiteral("/peers.out"), QIODevice::Append);
        m_process.setStandardErrorFile(state + QStringLiteral("/peers.log"), QIODevice::Append);
        m_started.start();
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        while (m_started.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                m_port = file.readAll().trimmed().toUShort();
                if (m_port != 0)
                    return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

    // Stops them as ./run does (SIGTERM) and tells how many of their children outlived them.
    int stop() {
        const QList<qint64> children = childrenOf(m_process.processId());
        m_process.terminate();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
        QThread::msleep(100);
        int left = 0;
        for (qint64 pid : children)
            left += QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) ? 1 : 0;
        return left;
    }

    quint16 port() const { return m_port; }
    qint64 sinceStart() const { return m_started.elapsed(); }

private:
    static QList<qint64> childrenOf(qint64 parent) {
        QList<qint64> children;
        const QDir proc(QStringLiteral("/proc"));
        for (const QString &entry : proc.entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number)
                continue;
            QFile stat(proc.filePath(entry + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toLongLong() == parent)
                children << pid;
        }
        return children;
    }

    QProcess m_process;
    QElapsedTimer m_started;
    quint16 m_port = 0;
};

int pagesIn(const QString &fonts) {
    int count = 0;
    for (int page = 2; page <= 604; ++page)
        count += QFileInfo(fonts + QStringLiteral("/page_%1.ttf").arg(page)).size() > 0 ? 1 : 0;
    return count;
}

// What one launch showed, in milliseconds from the program's start.
struct Launch {
    std::vector<std::pair<qint64, int>> homeFrames; // home screen seen: when, background brightness
    std::vector<qint64> clicks;
    qint64 reader = -1; // the reader seen on the screen (the home screen gone)

    // The click that opened the reader, in seconds: the first one after the last frame that
    // showed the home screen covered (darker than `uncovered`, its brightest look, by the
    // cover's shade). The cover stops taking clicks the moment it starts to fade.
    double answeredClick(int uncovered) const {
        qint64 covered = -1;
        for (const auto &[when, brightness] : homeFrames)
            if (brightness < uncovered * 3 / 4)
                covered = when;
        const auto click = std::upper_bound(clicks.cbegin(), clicks.cend(), covered);
        return (click != clicks.cend() ? *click : clicks.back()) / 1000.0;
    }
    int brightest() const {
        int most = 0;
        for (const auto &frame : homeFrames)
            most = std::max(most, frame.second);
        return most;
    }
};

// Starts the application on a fresh home against the peers and clicks "Read the Quran" every
// 50 ms once the home screen shows, until a click opens the reader.
Launch launchUntilReadAnswers(const Programs &programs, quint16 peersPort, const QString &state) {
    QTemporaryDir home(state + QStringLiteral("/home-XXXXXX"));
    const quint16 vnc = freePort();
    const QString peers = QStringLiteral("http://127.0.0.1:%1").arg(peersPort);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QURAN_CONFIG"), home.filePath(QStringLiteral("quran.ini")));
    env.remove(QStringLiteral("QURAN_DOCUMENTS_DIR"));
    for (const char *key : {"PageFontURL", "RecitationHost", "AboutPageHost", "AppListHost"})
        env.insert(QStringLiteral("QURAN_CONFIG_") + QLatin1String(key), peers);
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{time process} %{message}"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("vnc:size=%1x%2:addr=127.0.0.1:port=%3").arg(kWidth).arg(kHeight).arg(vnc));

    QProcess app;
    app.setProcessEnvironment(env);
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(state + QStringLiteral("/quran.log"), QIODevice::Append);
    QElapsedTimer clock;
    clock.start();
    app.start(programs.quran, {});
    Launch launch;
    VncViewer viewer;
    if (app.waitForStarted(10000) && viewer.connectTo(vnc, 20000)) {
        std::optional<Look> home;
        Look previous;
        while (clock.elapsed() < 60000 && viewer.pump(50)) {
            const Look now = lookOf(viewer.frame());
            const qint64 seen = clock.elapsed();
            if (!home) {
                // Settled on the home screen: two frames alike.
                if (isHome(now) && now.colours == previous.colours)
                    home = now;
                previous = now;
                if (!home)
                    continue;
            }
            if (looksLike(now, *home)) {
                launch.homeFrames.emplace_back(seen, backgroundBrightness(now));
            } else if (!launch.clicks.empty()) {
                launch.reader = seen;
                break;
            }
            launch.clicks.push_back(clock.elapsed());
            viewer.click(kButton);
        }
    }
    app.kill();
    app.waitForFinished(10000);
    return launch;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int rounds = 3;
    bool keep = false;
    Programs programs;
    const QString build = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    programs.quran = build + QStringLiteral("/quran");
    programs.peers = build + QStringLiteral("/tools/peers/quran-peers");
    programs.bundle = build + QStringLiteral("/bundle");
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quran") && i + 1 < args.size())
            programs.quran = args[++i];
        else if (args[i] == QLatin1String("--peers") && i + 1 < args.size())
            programs.peers = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
        else if (args[i].toInt() > 0)
            rounds = args[i].toInt();
    }
    // For a peers program that leaves fonts to be made on request: the bench completes the folder.
    QDir source(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4 && !source.exists(QStringLiteral("tools/make-page-fonts")); ++up)
        source.cdUp();
    programs.maker = qEnvironmentVariable("QURAN_SOURCE_DIR", source.absolutePath()) +
                     QStringLiteral("/tools/make-page-fonts");
    for (const QString &program : {programs.quran, programs.peers}) {
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "%s is missing: build the targets quran and quran-peers\n",
                         qPrintable(program));
            return 1;
        }
    }

    QTemporaryDir work(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-firstlaunch-XXXXXX"));
    if (!work.isValid())
        return 1;
    work.setAutoRemove(!keep);
    std::printf(
        "first launch on a fresh home until \"Read the Quran\" answers a click (%d rounds; logs in %s%s)\n",
        rounds, qPrintable(work.path()), keep ? "" : ", removed at the end");
    std::fflush(stdout);

    std::vector<double> fresh, made, allMade;
    int orphans = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString fonts = work.filePath(QStringLiteral("fonts-%1").arg(round));
        QDir().mkpath(fonts);

        Peers peers;
        if (!peers.start(programs, fonts, work.path())) {
            std::fprintf(stderr, "the peers did not start; see %s/peers.log\n", qPrintable(work.path()));
            return 1;
        }
        const Launch first = launchUntilReadAnswers(programs, peers.port(), work.path());
        // The peers go on making the other fonts; a peers program that makes them only on request
        // never finishes, and the bench makes the rest itself.
        int count = pagesIn(fonts), lastCount = -1;
        QElapsedTimer still;
        still.start();
        while (count < 603 && still.elapsed() < 20000) {
            QThread::msleep(100);
            count = pagesIn(fonts);
            if (count != lastCount)
                still.restart();
            lastCount = count;
        }
        if (count == 603)
            allMade.push_back(peers.sinceStart() / 1000.0);
        orphans += peers.stop();
        if (count < 603) {
            QProcess maker;
            maker.start(programs.maker,
                        {QStringLiteral("--out"), fonts, QStringLiteral("--quiet"), QStringLiteral("2-604")});
            if (!maker.waitForFinished(-1) || maker.exitCode() != 0 || pagesIn(fonts) < 603) {
                std::fprintf(stderr, "cannot make the page fonts with %s\n", qPrintable(programs.maker));
                return 1;
            }
        }

        Peers again;
        if (!again.start(programs, fonts, work.path()))
            return 1;
        const Launch floor = launchUntilReadAnswers(programs, again.port(), work.path());
        orphans += again.stop();
        if (first.reader < 0 || floor.reader < 0) {
            std::fprintf(stderr, "round %d: no click was answered within a minute; see %s\n", round + 1,
                         qPrintable(work.path()));
            return 1;
        }
        // The launch with every font made shows the home screen uncovered.
        const int uncovered = std::max(first.brightest(), floor.brightest());
        fresh.push_back(first.answeredClick(uncovered));
        made.push_back(floor.answeredClick(uncovered));
        std::printf(
            "round %d: empty fonts folder %.2f s (reader on screen at %.2f s), fonts made %.2f s (%.2f s)\n",
            round + 1, fresh.back(), first.reader / 1000.0, made.back(), floor.reader / 1000.0);
        std::fflush(stdout);
    }

    const double f = median(fresh), m = median(made);
    std::printf("\"Read the Quran\" answers, empty fonts folder at the peers: %.2f s (goal: 5 s)\n", f);
    std::printf("\"Read the Quran\" answers, every page font made (floor):   %.2f s\n", m);
    std::printf("ratio to the floor: %.2fx\n", m > 0 ? f / m : 0.0);
    if (!allMade.empty())
        std::printf("every page font made by the peers: %.1f s after they started\n", median(allMade));
    else
        std::printf("every page font made by the peers: never (they make fonts only on request)\n");
    std::printf("makers left running after the peers stopped: %d\n", orphans);
    return 0;
}
