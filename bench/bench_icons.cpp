// Prints the icon cache's figures: 300 image views of the application list's tablet icon size
// (70 x 70) each load an icon of its own, a 1024 x 1024 PNG (4 MB decoded), from the in-process
// peer server on a thread of its own:
//   - the time until every view shows its icon, and the longest stall of the main thread meanwhile
//     (the largest gap between the ticks of a 5 ms timer);
//   - resident memory after the loads and at its peak, and what the cache holds.
// The floor is the same 300 views loading a 70 x 70 PNG each, measured in the same run (each in a
// process of its own).
//   build/bench/bench_icons
#include "bench/BenchUtil.h"
#include "menus/AsyncImageView.h"
#include "menus/ImageCache.h"
#include "tools/peers/peerserver.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kIcons = 300;

QByteArray png(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(0x0b, 0x6e, 0x2a));
    gradient.setColorAt(1, QColor(0xef, 0xe4, 0xc6));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int measure(int side) {
    QThread serverThread;
    serverThread.start();
    QObject inThread;
    inThread.moveToThread(&serverThread);
    peers::PeerServer *server = nullptr;
    QUrl base;
    const QByteArray body = png(side);
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new peers::PeerServer;
            server->listen();
            base = server->baseUrl();
            for (int i = 0; i < kIcons; ++i)
                server->setCannedAnswer(QStringLiteral("/icons/%1.png").arg(i), body, "image/png");
        },
        Qt::BlockingQueuedConnection);

    QWidget window;
    window.resize(1400, 1000);
    window.show();
    QCoreApplication::processEvents();
    const double residentBefore = benchutil::residentMegabytes();

    QList<AsyncImageView *> views;
    for (int i = 0; i < kIcons; ++i) {
        auto *view = new AsyncImageView(QRect((i % 20) * 70, (i / 20) * 70, 70, 70), &window);
        view->show();
        views << view;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kIcons; ++i)
        views[i]->loadImageFromURL(QUrl(base.toString() + QStringLiteral("/icons/%1.png").arg(i)));

    QEventLoop loop;
    QTimer tick;
    qint64 last = timer.elapsed(), longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = timer.elapsed();
        longest = qMax(longest, now - last);
        last = now;
        bool done = true;
        for (AsyncImageView *view : views)
            done = done && !view->isLoading();
        if (done || now > 120000)
            loop.quit();
    });
    tick.start(5);
    loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    int shown = 0;
    for (AsyncImageView *view : views)
        shown += !view->shownImage().isNull();
    window.repaint();

    std::printf("%.0f %lld %.1f %.1f %.1f %d %d %llu\n", ms, longest, residentBefore,
                benchutil::residentMegabytes(), benchutil::peakResidentMegabytes(), shown,
                ImageCache::shared()->count(),
                static_cast<unsigned long long>(ImageCache::shared()->totalSize()));
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--one")); at >= 0 && at + 1 < args.size())
        return measure(args[at + 1].toInt());
    for (int side : {70, 1024}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), QString::number(side)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run with %d px icons failed\n", side);
            return 1;
        }
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (v.size() != 8)
            return 1;
        std::printf(
            "%s, %d icons of %d x %d px into 70 x 70 views: all shown in %s ms (longest stall %s ms), "
            "%s shown; resident %s MB before, %s MB after (peak %s MB); the cache holds %s images, "
            "total %s\n",
            side == 70 ? "floor" : "large", kIcons, side, side, v[0].constData(), v[1].constData(),
            v[5].constData(), v[2].constData(), v[3].constData(), v[4].constData(), v[6].constData(),
            v[7].constData());
        std::fflush(stdout);
    }
    return 0;
}
