// What hostile service answers cost: the application list's reader on the peers' deep-nesting
// and entity-expanding answers, and the about page laying out a page of text on one line.
#include "menus/WebManager_applist.h"
#include "menus/XmlParser_applist.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ReadOnlyTextView.h"
#include "tools/peers/peerserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The highest resident memory of the process so far, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

class Receiver : public QObject {
    Q_OBJECT
public:
    QByteArray answer;
    bool done = false;
public slots:
    void answered(const QByteArray &data) {
        answer = data;
        done = true;
    }
    void failed() { done = true; }
    void parsed() {}
    void refused(const QString &) {}
};

QByteArray listAnswer(peers::PeerServer &server, peers::PeerServer::AppList list) {
    server.setAppList(list);
    Receiver receiver;
    WebManager_applist::WebManagerSharedInstance()->CheckLevel_WithRequestSelector_WithRequestErrorSelector(
        &receiver, "answered", "failed");
    while (!receiver.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return receiver.answer;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quran.*=false"));
    QTemporaryDir documents;
    platform::Paths::setDocumentsDirectory(documents.path());
    platform::Reachability::force(true);
    peers::PeerServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "the peer server cannot listen\n");
        return 1;
    }
    platform::Config::set(QStringLiteral("AppListHost"), server.baseUrl().toString());

    const double base = peakMegabytes();
    std::printf("resident memory at the start: %.0f MB\n", base);
    for (auto [list, name] : {std::pair{peers::PeerServer::AppList::DeepNesting, "a name nested 55,000 deep"},
                              std::pair{peers::PeerServer::AppList::EntityExpansion,
                                        "an entity expanding 180 kB (959 MB before)"}}) {
        const QByteArray answer = listAnswer(server, list);
        const double before = peakMegabytes();
        QElapsedTimer timer;
        timer.start();
        Receiver receiver;
        XmlParser_applist::XmlParserSharedInstance()
            ->startParsingData_delegate_requestSelector_WithErrorSelector(answer, &receiver, "parsed",
                                                                          "refused");
        std::printf("reading %s (%lld kB): %.2f ms, peak memory +%.1f MB\n", name,
                    qlonglong(answer.size() / 1024), timer.nsecsElapsed() / 1e6, peakMegabytes() - before);
    }

    // The about page's text view: a page of text on one line, laid out and drawn once.
    for (const bool words : {true, false}) {
        platform::ReadOnlyTextView view;
        view.resize(358, 700);
        view.show();
        QString text;
        while (text.size() < 15000)
            text += words ? QStringLiteral("maker of ") : QStringLiteral("w");
        text.truncate(15000);
        const double before = peakMegabytes();
        QElapsedTimer timer;
        timer.start();
        view.setPlainText(text);
        view.grab();
        std::printf(
            "about text of 15,000 characters on one line, %s: %.1f ms to lay out and draw (goal <= 100 ms), "
            "peak memory +%.1f MB\n",
            words ? "words" : "no space", timer.nsecsElapsed() / 1e6, peakMegabytes() - before);
    }

    return 0;
}

#include "bench_services.moc"
