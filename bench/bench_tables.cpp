// Prints the platform table's figures in a 390 x 844 window, each row count in a process of its
// own so that its resident memory is its own:
//   - opening: from creating the table to its first frame drawn, with rows 88 px high of two
//     labels and a button (as the application list's);
//   - scrolling: one frame of a drag (the content moved by 40 px and drawn), median and 99th
//     percentile over 500 frames;
//   - resident memory after the scroll.
// The floor is the same table with 100 rows, measured in the same run.
//   build/bench/bench_tables [--rows N,N,...]
#include "bench/BenchUtil.h"
#include "platform/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <cstdio>
#include <vector>

namespace {

// One object serves as both source and delegate. Every row is 88 px. A cell is built once with two
// labels and a button under the reuse identifier "Row", and only its label texts change per row.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    explicit Rows(int count) : m_count(count) {}
    int tableView_numberOfRowsInSection(platform::TableView *, int) override { return m_count; }
    int tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override {
        return 88;
    }
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *table,
                                                             const platform::IndexPath &at) override {
        // Returns null when no cell is free for reuse, and only then is a new one built.
        platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Row"));
        if (!cell) {
            cell = new platform::TableViewCell;
            cell->setReuseIdentifier(QStringLiteral("Row"));
            auto *name = new QLabel(cell);
            name->setObjectName(QStringLiteral("name"));
            name->setGeometry(80, 8, 220, 30);
            auto *description = new QLabel(cell);
            description->setObjectName(QStringLiteral("description"));
            description->setGeometry(80, 44, 220, 30);
            auto *button = new QPushButton(QStringLiteral("Free"), cell);
            button->setGeometry(310, 24, 70, 40);
        }
        // The labels are found by the object names given when the cell was built, so reused and
        // new cells are filled the same way.
        cell->findChild<QLabel *>(QStringLiteral("name"))
            ->setText(QStringLiteral("Application %1").arg(at.row));
        cell->findChild<QLabel *>(QStringLiteral("description"))
            ->setText(QStringLiteral("What application %1 does").arg(at.row));
        return cell;
    }

private:
    int m_count;
};

// The child prints these five fields in this order, and run reads them back in the same order.
struct Figures {
    double openMs = 0, frameMedianMs = 0, frameP99Ms = 0, residentMb = 0;
    int cells = 0;
};

// The timer starts before the table is created, so the open time covers construction, the data
// source, showing, reloading and the first paint.
Figures measure(int rows) {
    Figures figures;
    Rows source(rows);
    QElapsedTimer timer;
    timer.start();
    platform::TableView table;
    table.resize(390, 844);
    table.setDataSource(&source);
    table.setDelegate(&source);
    table.show();
    table.reloadData();
    // repaint paints at once, putting the first frame inside the open time. The processEvents that
    // follows clears pending events before the scroll is timed.
    table.viewport()->repaint();
    figures.openMs = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();

    std::vector<double> frames;
    // The largest scroll offset, clamped to 0 when the content is shorter than the viewport.
    const int last = qMax(0, table.contentSize().height() - table.viewport()->height());
    int y = 0, step = 40;
    for (int frame = 0; frame < 500; ++frame) {
        // The scroll bounces between 0 and last. For 100 rows, 8800 px of content less an 844 px
        // viewport gives last 7956: y climbs by 40 to 7920, and since 7960 is past last, it turns
        // back.
        if (y + step > last || y + step < 0)
            step = -step;
        y += step;
        timer.restart();
        table.setContentOffset(QPoint(0, y), false);
        table.viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    figures.frameMedianMs = benchutil::percentile(frames, 0.5);
    figures.frameP99Ms = benchutil::percentile(frames, 0.99);
    // Counts the cells the table holds after scrolling, which shows how many it keeps alive.
    figures.cells = int(table.findChildren<platform::TableViewCell *>().size());
    // Current resident memory, not the peak.
    figures.residentMb = benchutil::residentMegabytes();
    return figures;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // In child mode one row count is measured and printed as five space-separated numbers.
    if (const qsizetype at = args.indexOf(QStringLiteral("--one")); at >= 0 && at + 1 < args.size()) {
        const Figures f = measure(args[at + 1].toInt());
        std::printf("%f %f %f %f %d\n", f.openMs, f.frameMedianMs, f.frameP99Ms, f.residentMb, f.cells);
        return 0;
    }
    QList<int> counts{1000, 10000, 100000};
    if (const qsizetype at = args.indexOf(QStringLiteral("--rows")); at >= 0 && at + 1 < args.size()) {
        counts.clear();
        // A non-numeric entry becomes 0 rows.
        for (const QString &n : args[at + 1].split(QLatin1Char(',')))
            counts << n.toInt();
    }
    // Runs this same executable in child mode, so each count gets a fresh process. Its standard
    // error is forwarded and its standard output is captured. A wait of -1 means no time limit.
    const auto run = [&](int rows, Figures &f) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), QString::number(rows)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return false;
        // trimmed drops the trailing newline before splitting, and anything other than exactly
        // five fields counts as a failure.
        const QList<QByteArray> v = child.readAllStandardOutput().trimmed().split(' ');
        if (v.size() != 5)
            return false;
        f = {v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toInt()};
        return true;
    };
    // The 100-row floor runs first, and without it no ratio can be printed, so the run ends.
    Figures floor;
    if (!run(100, floor)) {
        std::fprintf(stderr, "the 100-row table did not run\n");
        return 1;
    }
    std::printf("floor, 100 rows: open %.1f ms, frame median %.2f ms (99th %.2f ms), %d cells, resident "
                "%.1f MB\n",
                floor.openMs, floor.frameMedianMs, floor.frameP99Ms, floor.cells, floor.residentMb);
    for (int rows : counts) {
        Figures f;
        if (!run(rows, f)) {
            std::fprintf(stderr, "the %d-row table did not run\n", rows);
            return 1;
        }
        // Each qMax keeps a floor that rounds to zero from dividing by zero.
        std::printf("%d rows: open %.1f ms (%.1fx floor; goal < 100 ms), frame median %.2f ms, 99th %.2f ms "
                    "(%.1fx floor; goal < 16 ms), %d cells, resident %.1f MB (%+.1f MB over the floor)\n",
                    rows, f.openMs, f.openMs / qMax(0.001, floor.openMs), f.frameMedianMs, f.frameP99Ms,
                    f.frameP99Ms / qMax(0.001, floor.frameP99Ms), f.cells, f.residentMb,
                    f.residentMb - floor.residentMb);
        // Flushes so each line appears as its count finishes, even when the output goes to a pipe.
        std::fflush(stdout);
    }
    return 0;
}
