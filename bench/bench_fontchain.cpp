// Prints how long the page-font chain takes to fetch the 603 page fonts from the local peer
// server into an empty documents folder, beside the time of one curl process fetching the same
// files over one kept-alive connection. Each figure is the median of repeated runs.
//   build/bench/bench_fontchain [rounds] [--fonts DIR]
// Without --fonts the server hands out page 1's font renamed for each page (about the size of a
// real page font); with it, the fonts in DIR (as tools/make-page-fonts makes them).
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "store/DataManagerHey.h"
#include "tools/peers/peerserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFirst = 2;
constexpr int kLast = 604;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool emptyFolder(const QString &path) {
    QDir dir(path);
    return dir.removeRecursively() && QDir().mkpath(path);
}

int fontsIn(const QString &path) {
    int n = 0;
    for (int page = kFirst; page <= kLast; ++page)
        n += QFile::exists(QStringLiteral("%1/page_%2.ttf").arg(path).arg(page));
    return n;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rounds = 5;
    QString fonts;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--fonts") && i + 1 < args.size())
            fonts = args[++i];
        else
            rounds = std::max(1, args[i].toInt());
    }

    // On the disk the documents folder lives on (not a memory file system), beside the program.
    QTemporaryDir work(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-fontchain-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder beside the program\n");
        return 1;
    }
    if (fonts.isEmpty()) {
        fonts = work.filePath(QStringLiteral("server"));
        QDir().mkpath(fonts);
        QFile source(platform::Paths::bundleResource(QStringLiteral("AQF_P001_HA.ttf")));
        if (!source.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "the bundle has no AQF_P001_HA.ttf\n");
            return 1;
        }
        const QByteArray font = source.readAll();
        for (int page = kFirst; page <= kLast; ++page) {
            QFile out(QStringLiteral("%1/page_%2.ttf").arg(fonts).arg(page));
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(peers::PeerServer::renamedPageFont(font, page)) != font.size())
                return 1;
        }
    }
    if (fontsIn(fonts) != kLast - kFirst + 1) {
        std::fprintf(stderr, "%s does not hold page_2.ttf to page_604.ttf\n", qPrintable(fonts));
        return 1;
    }

    peers::PeerServer server;
    server.setFontsDirectory(fonts);
    if (!server.listen())
        return 1;
    QLoggingCategory::setFilterRules(QStringLiteral("quran.peers.info=false\nquran.info=false"));
    platform::Config::set(QStringLiteral("PageFontURL"), server.baseUrl().toString());
    platform::Reachability::force(true);

    const QString documents = work.filePath(QStringLiteral("Documents"));
    platform::Paths::setDocumentsDirectory(documents);
    DataManagerHey *dm = DataManagerHey::DataManagerSharedInstance();

    std::vector<double> chain;
    for (int round = 0; round < rounds; ++round) {
        if (!emptyFolder(documents))
            return 1;
        QElapsedTimer timer;
        timer.start();
        dm->downloadFontNumber_OnComplete(kFirst, [](bool) {});
        while (dm->isDownloading)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        chain.push_back(timer.nsecsElapsed() / 1e6);
        if (fontsIn(documents) != kLast - kFirst + 1) {
            std::fprintf(stderr, "the chain left %d of 603 fonts\n", fontsIn(documents));
            return 1;
        }
    }

    // curl: every address in one invocation, so one connection carries them all.
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    std::vector<double> byCurl;
    if (!curl.isEmpty()) {
        const QString config = work.filePath(QStringLiteral("curl.conf"));
        const QString target = work.filePath(QStringLiteral("curl"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int page = kFirst; page <= kLast; ++page)
            file.write(QStringLiteral("url = \"%1/Quran_fonts/page_%2.ttf\"\noutput = \"%3/page_%2.ttf\"\n")
                           .arg(server.baseUrl().toString())
                           .arg(page)
                           .arg(target)
                           .toUtf8());
        file.close();
        for (int round = 0; round < rounds; ++round) {
            if (!emptyFolder(target))
                return 1;
            QElapsedTimer timer;
            timer.start();
            const int code = QProcess::execute(
                curl, {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-K"), config});
            byCurl.push_back(timer.nsecsElapsed() / 1e6);
            if (code != 0 || fontsIn(target) != kLast - kFirst + 1) {
                std::fprintf(stderr, "curl failed (%d)\n", code);
                return 1;
            }
        }
    }

    std::printf("font chain, 603 fonts: median %.0f ms over %d runs\n", median(chain), rounds);
    if (byCurl.empty()) {
        std::printf("curl: not installed\n");
    } else {
        std::printf("curl, one connection: median %.0f ms\n", median(byCurl));
        std::printf("chain / curl: %.2f (goal <= 2)\n", median(chain) / median(byCurl));
    }
    return 0;
}
