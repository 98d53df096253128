// quran-peers: the stand-in for the application's outside services during development.

#include "peerserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe pair: the event loop watches end 0 and the signal handler writes to end 1. Both stay
// at -1 until quitOnSignals creates the pair.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte, which is an async-signal-safe call, and
// leaves the real work to the event loop. The result is ignored: a byte that is already waiting
// wakes the loop anyway.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the server closes its sockets and stops its font
// makers instead of being cut off.
bool quitOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    // Parented to the application, so the notifier lives as long as the loop it wakes.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        // Turned off after the first byte, so a second signal cannot start another quit.
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        qInfo("quran-peers: stopping");
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

QString defaultMakePageFonts() {
    // Beside the program first (an installed layout), then the source tree it was built from.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("make-page-fonts"));
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifdef QURAN_PEERS_DEFAULT_MAKE_PAGE_FONTS
    // A path compiled in at build time; with none, main warns that only fonts already made are
    // served.
    return QStringLiteral(QURAN_PEERS_DEFAULT_MAKE_PAGE_FONTS);
#else
    return QString();
#endif
}

QString defaultBundle() {
    // The environment wins over the compiled-in default. When both are empty, --bundle defaults to
    // empty, and main then warns that recitations answer 404.
    const QString fromEnvironment = qEnvironmentVariable("QURAN_BUNDLE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
#ifdef QURAN_PEERS_DEFAULT_BUNDLE
    return QStringLiteral(QURAN_PEERS_DEFAULT_BUNDLE);
#else
    return QString();
#endif
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quran-peers"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves page fonts, recitations, the about text and the application list on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption bundleOption(QStringLiteral("bundle"),
                                          QStringLiteral("Application bundle folder holding QuranAyah.sqlite "
                                                         "(default: $QURAN_BUNDLE_DIR)."),
                                          QStringLiteral("DIR"), defaultBundle());
    const QCommandLineOption fontsOption(QStringLiteral("fonts"),
                                         QStringLiteral("Folder where page fonts are kept and made."),
                                         QStringLiteral("DIR"),
                                         QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                             .filePath(QStringLiteral("page-fonts")));
    const QCommandLineOption makerOption(QStringLiteral("make-page-fonts"),
                                         QStringLiteral("Program that makes missing page fonts."),
                                         QStringLiteral("PATH"), defaultMakePageFonts());
    const QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                            QStringLiteral("Write the port to FILE once listening."),
                                            QStringLiteral("FILE"));
    // Defaults to the CPU count, and never below one.
    const QCommandLineOption workersOption(
        QStringLiteral("font-workers"),
        QStringLiteral("Maker runs at once that make the missing page fonts ahead of any request "
                       "(default: one per CPU; 0: make a font only when it is asked for)."),
        QStringLiteral("N"), QString::number(std::max(1, QThread::idealThreadCount())));
    parser.addOptions({portOption, bundleOption, fontsOption, makerOption, portFileOption, workersOption});
    parser.process(app);

    bool ok = false;
    // toUInt rejects text and negative numbers; values above 65535 are refused separately, since a
    // port must fit in 16 bits.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        fprintf(stderr, "quran-peers: --port wants a number from 0 to 65535, not \"%s\"\n",
                qPrintable(parser.value(portOption)));
        // Exit code 2 marks bad arguments, and 1 marks a failure to serve.
        return 2;
    }
    const int workers = parser.value(workersOption).toInt(&ok);
    if (!ok || workers < 0) {
        fprintf(stderr, "quran-peers: --font-workers wants a number from 0 up, not \"%s\"\n",
                qPrintable(parser.value(workersOption)));
        return 2;
    }
    // Installed before the server starts, so a signal that arrives during start-up still ends the
    // loop cleanly once exec runs.
    if (!quitOnSignals())
        qWarning("quran-peers: cannot catch SIGINT/SIGTERM; the server will stop abruptly");

    peers::PeerServer server;
    server.setFontsDirectory(parser.value(fontsOption));
    // This also reads the maker's declared font set, which decides which fonts on disk count as
    // current.
    server.setMakePageFontsProgram(parser.value(makerOption));
    const QString bundle = parser.value(bundleOption);
    if (bundle.isEmpty())
        qWarning("quran-peers: no bundle folder (--bundle or QURAN_BUNDLE_DIR); recitations will answer 404");
    else
        server.setStorePath(QDir(bundle).filePath(QStringLiteral("QuranAyah.sqlite")));
    if (parser.value(makerOption).isEmpty())
        qWarning("quran-peers: no page font maker (--make-page-fonts); only fonts already made are served");

    // listen blocks until the server thread has bound the port, so port() below is already known.
    if (!server.listen(quint16(port)))
        return 1;
    // A real font server has every font at hand: this one makes them from its start, so that a
    // first launch waits for none.
    if (workers > 0 && !parser.value(makerOption).isEmpty())
        server.makeFontsAhead(workers);

    if (parser.isSet(portFileOption)) {
        // QSaveFile writes to a temporary file and renames it on commit, so a script that polls
        // for the port file never reads a partial number.
        QSaveFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(server.port()) + '\n') < 0 ||
            !file.commit()) {
            fprintf(stderr, "quran-peers: cannot write the port file %s: %s\n",
                    qPrintable(parser.value(portFileOption)), qPrintable(file.errorString()));
            return 1;
        }
    }
    // The flush matters when stdout is a pipe: without it, a parent waiting for this line would
    // wait for the buffer to fill.
    printf("quran-peers listening on %s\n", qPrintable(server.baseUrl().toString()));
    fflush(stdout);
    // Runs until a signal calls quit; the server's destructor then stops its thread.
    return app.exec();
}
