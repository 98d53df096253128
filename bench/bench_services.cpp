// What hostile service answers cost: the application list's reader on the peers' deep-nesting
// and entity-expanding answers, and the about page laying out a page of text on one line.
#include "bench/BenchUtil.h"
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

// Slot names are passed as strings to the list service and the parser. answered keeps the body and
// ends the wait. failed only ends the wait, so listAnswer then returns an empty array. parsed and
// refused do nothing, so the time readAnswer measures counts no work of theirs.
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

// Sets which list the server serves, starts the request and spins the event loop until a slot sets
// done. Each pass waits at most 50 ms for events. Without failed setting done, a failed request
// would spin here forever.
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
    // The run's files go to a temporary directory that QTemporaryDir removes when main returns.
    QTemporaryDir documents;
    platform::Paths::setDocumentsDirectory(documents.path());
    platform::Reachability::force(true);
    peers::PeerServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "the peer server cannot listen\n");
        return 1;
    }
    // Points the application list's host at the local peer server, so each request listAnswer
    // makes is answered by whichever list the server was last given.
    platform::Config::set(QStringLiteral("AppListHost"), server.baseUrl().toString());

    // A high-water mark: the later differences show only how far a read pushed the peak past
    // anything earlier in the process. For example, a peak of 120 MB rising to 150 MB prints +30,
    // while a read that stays at 100 MB prints +0.
    const double base = benchutil::peakResidentMegabytes();
    std::printf("resident memory at the start: %.0f MB\n", base);
    auto readAnswer = [](const QByteArray &answer) {
        QElapsedTimer timer;
        timer.start();
        Receiver receiver;
        XmlParser_applist::XmlParserSharedInstance()
            ->startParsingData_delegate_requestSelector_WithErrorSelector(answer, &receiver, "parsed",
                                                                          "refused");
        return timer.nsecsElapsed() / 1e6;
    };
    // The floor: reading the peers' long list of ordinary applications, per kB.
    const QByteArray ordinary = listAnswer(server, peers::PeerServer::AppList::Many);
    // The floor is ms per kB. Dividing by at least 1 keeps an answer under 1 kB, or an empty one,
    // from dividing by a fraction or by zero.
    const double floorPerKb = readAnswer(ordinary) / qMax(1.0, ordinary.size() / 1024.0);
    std::printf("floor: reading an ordinary list of %lld kB: %.3f ms per kB\n",
                qlonglong(ordinary.size() / 1024), floorPerKb);
    for (auto [list, name] : {std::pair{peers::PeerServer::AppList::DeepNesting, "a name nested 55,000 deep"},
                              std::pair{peers::PeerServer::AppList::EntityExpansion,
                                        "an entity expanding 180 kB (959 MB before)"}}) {
        const QByteArray answer = listAnswer(server, list);
        const double before = benchutil::peakResidentMegabytes();
        const double ms = readAnswer(answer);
        // The floor is scaled to this answer's size, e.g. 0.01 ms per kB times 180 kB gives 1.8
        // ms. The ratio's qMax keeps a floor that rounds to zero from dividing by zero.
        const double floor = floorPerKb * answer.size() / 1024.0;
        std::printf("reading %s (%lld kB): %.2f ms (%.1fx the floor for its size), peak memory +%.1f MB\n",
                    name, qlonglong(answer.size() / 1024), ms, ms / qMax(1e-6, floor),
                    benchutil::peakResidentMegabytes() - before);
    }

    // The about page's text view: a page of text on one line, laid out and drawn once. The floor:
    // the same words in paragraphs of a line or two.
    auto layOut = [](const QString &text) {
        // The view is sized and shown so that layout has a real width to break lines at.
        platform::ReadOnlyTextView view;
        view.resize(358, 700);
        view.show();
        QElapsedTimer timer;
        timer.start();
        view.setPlainText(text);
        // grab renders the widget into a pixmap, forcing it to be drawn inside the timed span.
        view.grab();
        return timer.nsecsElapsed() / 1e6;
    };
    QString paragraphs;
    // Each 9-character piece ends in a newline when the current length mod 90 is under 9. At
    // lengths 0, 90, 180 and so on, that makes paragraphs of ten pieces, or 90 characters.
    while (paragraphs.size() < 15000)
        paragraphs += paragraphs.size() % 90 < 9 ? QStringLiteral("maker of\n") : QStringLiteral("maker of ");
    // 1667 pieces make 15,003 characters, so the last piece is cut to reach exactly 15,000.
    paragraphs.truncate(15000);
    const double layoutFloor = layOut(paragraphs);
    std::printf("floor: 15,000 characters in short paragraphs: %.1f ms\n", layoutFloor);
    // true gives one line of words with spaces to break at; false gives 15,000 'w's with no break
    // point.
    for (const bool words : {true, false}) {
        QString text;
        while (text.size() < 15000)
            text += words ? QStringLiteral("maker of ") : QStringLiteral("w");
        text.truncate(15000);
        const double before = benchutil::peakResidentMegabytes();
        const double ms = layOut(text);
        std::printf(
            "about text of 15,000 characters on one line, %s: %.1f ms to lay out and draw (goal <= 100 ms), "
            "%.1fx the floor, peak memory +%.1f MB\n",
            words ? "words" : "no space", ms, ms / qMax(1e-6, layoutFloor),
            benchutil::peakResidentMegabytes() - before);
    }

    return 0;
}

#include "bench_services.moc"
