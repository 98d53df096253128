// The table: sections laid out at the delegate's heights under their header views, cells
// handed back for reuse, a tap on a row reported with its place, and scrolling kept within
// the content, by a drag that glides on, the wheel and the keys, with no scroll bar shown.
#include "platform/Animation.h"
#include "platform/Gestures.h"
#include "platform/TableView.h"
#include "tests/support/ClickThrough.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QtTest>

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

class Source : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    QList<int> rows{2, 0, 3};
    QList<IndexPath> selected;
    QList<TableViewCell *> made;
    int headersMade = 0;

    int numberOfSectionsInTableView(TableView *) override { return int(rows.size()); }
    int tableView_numberOfRowsInSection(TableView *, int section) override { return rows[section]; }
    TableViewCell *tableView_cellForRowAtIndexPath(TableView *table, const IndexPath &at) override {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = new TableViewCell;
            cell->setReuseIdentifier("Row");
            new QLabel(cell);
            auto *button = new QPushButton("x", cell);
            button->setObjectName("button");
            button->setGeometry(300, 0, 40, 20);
            made << cell;
        }
        cell->findChild<QLabel *>()->setText(QStringLiteral("%1.%2").arg(at.section).arg(at.row));
        return cell;
    }
    int tableView_heightForRowAtIndexPath(TableView *, const IndexPath &at) override {
        return 40 + 10 * at.row;
    }
    int tableView_heightForHeaderInSection(TableView *, int section) override {
        return section == 2 ? 100 : 1;
    }
    QWidget *tableView_viewForHeaderInSection(TableView *, int section) override {
        if (section != 2)
            return nullptr;
        ++headersMade;
        return new QLabel("banner");
    }
    void tableView_didSelectRowAtIndexPath(TableView *, const IndexPath &at) override { selected << at; }
};

// A long list of equal rows, as the application list's or the saved verses' can be.
class LongList : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int rows = 100000;
    int made = 0;
    int dequeued = 0;
    int heightsAsked = 0;
    QList<IndexPath> selected;

    int tableView_numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *tableView_cellForRowAtIndexPath(TableView *table, const IndexPath &at) override {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier("Row");
        if (cell) {
            ++dequeued;
        } else {
            cell = new TableViewCell;
            cell->setReuseIdentifier("Row");
            new QLabel(cell);
            ++made;
        }
        cell->findChild<QLabel *>()->setText(QString::number(at.row));
        return cell;
    }
    int tableView_heightForRowAtIndexPath(TableView *, const IndexPath &) override {
        ++heightsAsked;
        return 44;
    }
    void tableView_didSelectRowAtIndexPath(TableView *, const IndexPath &at) override { selected << at; }
};

class TableViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TableView> m_table;
    Source m_source;

private slots:
    void init() {
        platform::Animation::setSpeedFactor(0);
        m_source = Source();
        m_table = std::make_unique<TableView>();
        m_table->resize(360, 200);
        m_table->setDataSource(&m_source);
        m_table->setDelegate(&m_source);
        m_table->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_table.get()));
        m_table->reloadData();
    }

    void layout() {
        QCOMPARE(m_table->numberOfSections(), 3);
        QCOMPARE(m_table->numberOfRowsInSection(1), 0);
        // 1 + 40 + 50 | 1 | 100 + 40 + 50 + 60
        QCOMPARE(m_table->rectForRowAtIndexPath({0, 1}), QRect(0, 41, 360, 50));
        QCOMPARE(m_table->rectForSection(1), QRect(0, 91, 360, 1));
        QCOMPARE(m_table->rectForHeaderInSection(2), QRect(0, 92, 360, 100));
        QCOMPARE(m_table->rectForRowAtIndexPath({2, 2}), QRect(0, 282, 360, 60));
        QCOMPARE(m_table->contentSize(), QSize(360, 342));
        QCOMPARE(m_table->cellForRowAtIndexPath({2, 1})->geometry(), QRect(0, 232, 360, 50));
        QCOMPARE(m_table->headerViewForSection(2)->geometry(), QRect(0, 92, 360, 100));
        QVERIFY(!m_table->headerViewForSection(0));
        QVERIFY(!m_table->cellForRowAtIndexPath({1, 0}));
    }

    void cellsAreReused() {
        QCOMPARE(m_source.made.size(), 5);
        const QList<TableViewCell *> before = m_table->visibleCells();
        QPointer<QWidget> header = m_table->headerViewForSection(2);
        m_source.rows = {1, 1};
        m_table->reloadData();
        QCOMPARE(m_source.made.size(), 5);
        QCOMPARE(m_table->visibleCells().size(), 2);
        for (TableViewCell *cell : m_table->visibleCells())
            QVERIFY(before.contains(cell));
        // The cells no row took again are hidden: no row of the old data stays in sight.
        for (TableViewCell *cell : std::as_const(m_source.made))
            QCOMPARE(cell->isVisible(), m_table->visibleCells().contains(cell));
        QCOMPARE(m_table->cellForRowAtIndexPath({1, 0})->findChild<QLabel *>()->text(),
                 QStringLiteral("1.0"));
        QTRY_VERIFY(header.isNull()); // header views are made anew
        m_source.rows = {4, 4};
        m_table->reloadData();
        QCOMPARE(m_source.made.size(), 8);
    }

    void tapOnARow() {
        TableViewCell *cell = m_table->cellForRowAtIndexPath({0, 1});
        QTest::mouseClick(cell->findChild<QLabel *>(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(m_source.selected, QList<IndexPath>{(IndexPath{0, 1})});
        // A button in the row keeps its click to itself.
        QTest::mouseClick(cell->findChild<QPushButton *>("button"), Qt::LeftButton);
        QCOMPARE(m_source.selected.size(), 1);
    }

    void scrolling() {
        const int maximum = 342 - m_table->viewport()->height();
        m_table->setContentOffset({0, 5000}, true);
        QCOMPARE(m_table->contentOffset().y(), maximum);
        m_table->setContentOffset({0, -20}, false);
        QCOMPARE(m_table->contentOffset().y(), 0);
        // Top: the row under its section's header.
        m_table->scrollToRowAtIndexPath({2, 0}, TableView::ScrollPosition::Top, false);
        QCOMPARE(m_table->contentOffset().y(), qMin(92, maximum));
        m_table->scrollRectToVisible(QRect(0, 0, 360, m_table->height()), false);
        QCOMPARE(m_table->contentOffset().y(), 0);
        m_table->scrollRectToVisible(m_table->rectForRowAtIndexPath({2, 2}), false);
        QCOMPARE(m_table->bounds().bottom(), m_table->rectForRowAtIndexPath({2, 2}).bottom());
        // Animated scrolls take their time only when animations do.
        platform::Animation::setSpeedFactor(1);
        m_table->setContentOffset({0, 0}, true);
        QVERIFY(m_table->isScrollAnimating());
        QTRY_COMPARE(m_table->contentOffset().y(), 0);
    }

    // No scroll bar is shown, yet a vertical drag of the content scrolls it, on a row or between
    // the rows, and a flick glides on after the finger is lifted; a sideways drag is left to the
    // screen's swipes, and a drag selects no row, neither the one it starts on nor the one it
    // ends on.
    void scrollingWithoutAScrollBar_data() {
        QTest::addColumn<QPoint>("from"); // in the viewport
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("msPerStep");
        QTest::addColumn<int>("scrolled"); // -1 back, 0 not, 1 on
        QTest::addColumn<bool>("glides");
        QTest::newRow("drag up on a row") << QPoint(150, 150) << QPoint(160, 90) << 40 << 1 << false;
        QTest::newRow("drag up on a section header")
            << QPoint(150, 140) << QPoint(150, 40) << 40 << 1 << false;
        QTest::newRow("flick up") << QPoint(150, 190) << QPoint(150, 100) << 4 << 1 << true;
        QTest::newRow("drag down") << QPoint(150, 40) << QPoint(150, 70) << 40 << -1 << false;
        QTest::newRow("sideways") << QPoint(40, 150) << QPoint(240, 130) << 40 << 0 << false;
        QTest::newRow("within the tap slop") << QPoint(150, 150) << QPoint(150, 144) << 40 << 0 << false;
    }
    void scrollingWithoutAScrollBar() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, msPerStep);
        QFETCH(int, scrolled);
        QFETCH(bool, glides);
        QVERIFY(!m_table->verticalScrollBar()->isVisible());
        QCOMPARE(m_table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        m_table->setContentOffset({0, 40}, false);
        const auto onWindow = [this](QPoint p) { return m_table->viewport()->mapTo(m_table.get(), p); };
        testsupport::dragAcross(m_table.get(), onWindow(from), onWindow(to), 4, msPerStep);
        const int atRelease = m_table->contentOffset().y();
        QVERIFY(testsupport::waitForScrollRest(m_table.get()));
        const int offset = m_table->contentOffset().y();
        QCOMPARE(offset > 40, scrolled > 0);
        QCOMPARE(offset < 40, scrolled < 0);
        if (scrolled && !glides) // the content followed the finger
            QVERIFY2(qAbs(offset - 40 - (from - to).y()) <= qAbs((from - to).y()) / 4,
                     qPrintable(QString::number(offset)));
        if (glides)
            QVERIFY2(offset > atRelease, qPrintable(QStringLiteral("%1 -> %2").arg(atRelease).arg(offset)));
        QVERIFY(!m_table->verticalScrollBar()->isVisible());
        QVERIFY(m_source.selected.isEmpty() || (to - from).manhattanLength() <= 10);
    }

    // A button in a row has its press only as a tap: a drag that starts on it scrolls the
    // table and neither presses nor clicks it, whichever way it goes; a tap on it presses and
    // clicks it once and selects no row; a tap on it while the rows glide only stops them.
    void buttonsInRows_data() {
        QTest::addColumn<QPoint>("move"); // from the button's centre
        QTest::addColumn<int>("msPerStep");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<int>("clicks");
        QTest::newRow("tap") << QPoint(0, 0) << 16 << false << 1;
        QTest::newRow("tap within the slop") << QPoint(3, -4) << 16 << false << 1;
        QTest::newRow("drag up") << QPoint(0, -120) << 30 << true << 0;
        QTest::newRow("flick up") << QPoint(4, -150) << 4 << true << 0;
        QTest::newRow("sideways") << QPoint(-120, 6) << 16 << false << 0;
        QTest::newRow("drag out and back") << QPoint(0, -60) << 16 << true << 0;
    }
    void buttonsInRows() {
        QFETCH(QPoint, move);
        QFETCH(int, msPerStep);
        QFETCH(bool, scrolls);
        QFETCH(int, clicks);
        m_source.rows = {12};
        m_table->reloadData();
        m_table->setContentOffset({0, 60}, false);
        auto *button = m_table->cellForRowAtIndexPath({0, 3})->findChild<QPushButton *>("button");
        QVERIFY(button && button->isVisible());
        QSignalSpy pressed(button, &QPushButton::pressed);
        QSignalSpy clicked(button, &QPushButton::clicked);
        const QPoint from = testsupport::centreInWindow(button);
        QCOMPARE(testsupport::widgetAtCentre(button), button);
        if (QTest::currentDataTag() == QByteArray("drag out and back")) {
            // Back where it started: a drag once begun stays one.
            QWindow *window = m_table->windowHandle();
            QTest::mousePress(window, Qt::LeftButton, {}, from);
            for (const QPoint &at : {from + move / 2, from + move, from + move / 2, from})
                QTest::mouseMove(window, at, msPerStep);
            QTest::mouseRelease(window, Qt::LeftButton, {}, from, msPerStep);
        } else {
            testsupport::dragAcross(m_table.get(), from, from + move, 4, msPerStep);
        }
        QVERIFY(testsupport::waitForScrollRest(m_table.get()));
        if (QTest::currentDataTag() != QByteArray("drag out and back"))
            QCOMPARE(m_table->contentOffset().y() > 60, scrolls);
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(pressed.size(), clicks);
        QVERIFY(!button->isDown());
        QVERIFY(m_source.selected.isEmpty());

        // A tap on the button of gliding rows stops them and clicks nothing.
        const auto onWindow = [this](QPoint p) { return m_table->viewport()->mapTo(m_table.get(), p); };
        m_table->setContentOffset({0, 0}, false);
        testsupport::dragAcross(m_table.get(), onWindow({150, 190}), onWindow({150, 20}), 4, 4);
        QTRY_VERIFY(m_table->dragScroller()->isMoving());
        QList<QPushButton *> shown;
        for (TableViewCell *cell : m_table->visibleCells())
            if (QPushButton *b = cell->findChild<QPushButton *>("button");
                b && m_table->viewport()->rect().contains(b->mapTo(m_table->viewport(), b->rect().center())))
                shown << b;
        QVERIFY(!shown.isEmpty());
        QSignalSpy gliding(shown.first(), &QPushButton::clicked);
        QTest::mouseClick(m_table->windowHandle(), Qt::LeftButton, {},
                          testsupport::centreInWindow(shown.first()));
        QVERIFY(!m_table->dragScroller()->isMoving());
        QCOMPARE(gliding.size(), 0);
        QVERIFY(m_source.selected.isEmpty());
    }

    // A button that acts as soon as it is pressed (a link opened on touch-down) acts on a tap
    // only, never on a drag that starts on it.
    void buttonActingOnPress() {
        m_source.rows = {12};
        m_table->reloadData();
        auto *button = m_table->cellForRowAtIndexPath({0, 1})->findChild<QPushButton *>("button");
        QVERIFY(button);
        int acted = 0;
        connect(button, &QPushButton::pressed, this, [&acted] { ++acted; });
        const QPoint from = testsupport::centreInWindow(button);
        testsupport::dragAcross(m_table.get(), from, from - QPoint(0, 100), 5, 20);
        QVERIFY(testsupport::waitForScrollRest(m_table.get()));
        QVERIFY(m_table->contentOffset().y() > 0);
        QCOMPARE(acted, 0);
        m_table->setContentOffset({0, 0}, false);
        // The rows' cells went round while scrolling: row 1's button is found again.
        button = m_table->cellForRowAtIndexPath({0, 1})->findChild<QPushButton *>("button");
        acted = 0;
        connect(button, &QPushButton::pressed, this, [&acted] { ++acted; });
        QTest::mouseClick(m_table->windowHandle(), Qt::LeftButton, {}, testsupport::centreInWindow(button));
        QCOMPARE(acted, 1);
        QVERIFY(m_source.selected.isEmpty());
    }

    // After a drag, a tap selects the row under it, once; a tap on gliding rows only stops them.
    void tapsAfterADrag() {
        m_source.rows = {12};
        m_table->reloadData();
        const auto onWindow = [this](QPoint p) { return m_table->viewport()->mapTo(m_table.get(), p); };
        testsupport::dragAcross(m_table.get(), onWindow({150, 190}), onWindow({150, 20}), 4, 4);
        // Past the first row, so that a later row is wholly in sight once the glide stops (the
        // rows follow the drag over a few frames: at first they may have moved by a pixel).
        QTRY_VERIFY(m_table->contentOffset().y() > m_table->rectForRowAtIndexPath({0, 0}).height());
        QCOMPARE(m_table->dragScroller()->scroller()->state(), QScroller::Scrolling);
        QTest::mouseClick(m_table->windowHandle(), Qt::LeftButton, {}, onWindow({150, 100}));
        QVERIFY(!m_table->dragScroller()->isMoving());
        QVERIFY(m_source.selected.isEmpty());
        const int offset = m_table->contentOffset().y();
        QVERIFY(offset > 0);
        // The first row wholly in sight.
        int row = 0;
        while (m_table->rectForRowAtIndexPath({0, row}).top() < offset)
            ++row;
        const QRect rect = m_table->rectForRowAtIndexPath({0, row}).translated(0, -offset);
        QVERIFY2(row > 0 && m_table->viewport()->rect().contains(rect),
                 qPrintable(QStringLiteral("row %1 at %2 in %3, offset %4 of %5")
                                .arg(row)
                                .arg(QDebug::toString(rect), QDebug::toString(m_table->viewport()->rect()))
                                .arg(offset)
                                .arg(m_table->contentSize().height())));
        QTest::mouseClick(m_table->windowHandle(), Qt::LeftButton, {}, onWindow(rect.center()));
        QCOMPARE(m_source.selected, (QList<IndexPath>{{0, row}}));
        QCOMPARE(m_table->contentOffset().y(), offset);
    }

    void wheelAndKeys() {
        QVERIFY(!m_table->verticalScrollBar()->isVisible());
        const QPoint at = m_table->viewport()->rect().center();
        QWheelEvent wheel(at, m_table->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_table->viewport(), &wheel);
        QVERIFY(m_table->contentOffset().y() > 0);
        m_table->setContentOffset({0, 0}, false);
        m_table->setFocus();
        QTest::keyClick(m_table.get(), Qt::Key_PageDown);
        QVERIFY(m_table->contentOffset().y() > 0);
        QTest::keyClick(m_table.get(), Qt::Key_Home);
        QTest::keyClick(m_table.get(), Qt::Key_PageUp);
        QCOMPARE(m_table->contentOffset().y(), 0);
    }

    // 100,000 rows: cells exist for the rows in sight (and a screenful either side) only, each
    // showing its own row; a drag and a jump far down hand the same cells to the new rows; the
    // heights are asked once per reload, not per scroll.
    void onlyTheRowsInSightHaveCells() {
        LongList list;
        TableView table;
        table.resize(360, 200);
        table.setDataSource(&list);
        table.setDelegate(&list);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.reloadData();
        QCOMPARE(table.numberOfRowsInSection(0), 100000);
        QCOMPARE(table.contentSize().height(), 4400000);
        QCOMPARE(list.heightsAsked, 100000);
        // In sight and a screenful below: rows 0 to 13.
        const auto check = [&table](const char *when) {
            const QRect near = table.bounds().adjusted(0, -200, 0, 200);
            int inSight = 0;
            for (TableViewCell *cell : table.visibleCells()) {
                const int row = table.indexPathForCell(cell).row;
                if (!near.intersects(table.rectForRowAtIndexPath({0, row})) ||
                    cell->findChild<QLabel *>()->text() != QString::number(row) ||
                    cell->geometry() != table.rectForRowAtIndexPath({0, row}))
                    return QStringLiteral("%1: row %2 has a cell").arg(when).arg(row);
                inSight += table.bounds().intersects(cell->geometry());
            }
            const int first = table.bounds().top() / 44;
            const int last = qMin(table.bounds().bottom() / 44, table.numberOfRowsInSection(0) - 1);
            for (int row = first; row <= last; ++row)
                if (!table.cellForRowAtIndexPath({0, row}))
                    return QStringLiteral("%1: row %2 in sight has no cell").arg(when).arg(row);
            if (inSight != last - first + 1)
                return QStringLiteral("%1: %2 cells in sight").arg(when).arg(inSight);
            // Every cell the table holds, shown or pooled, is one of a few.
            const qsizetype widgets = table.findChildren<TableViewCell *>().size();
            if (widgets > 3 * 200 / 44 + 3)
                return QStringLiteral("%1: %2 cell widgets").arg(when).arg(widgets);
            return QString();
        };
        QCOMPARE(check("opened"), QString());
        QCOMPARE(table.visibleCells().size(), 10);

        // A real drag up, three times over: the rows coming in take the cells going out.
        const auto onWindow = [&table](QPoint p) { return table.viewport()->mapTo(&table, p); };
        int made = 0;
        for (int i = 0; i < 3; ++i) {
            testsupport::dragAcross(&table, onWindow({150, 190}), onWindow({150, 15}), 6, 30);
            QVERIFY(testsupport::waitForScrollRest(&table));
            QCOMPARE(check("dragged"), QString());
            if (i == 0)
                made = list.made; // the rows above the sight have cells now too
        }
        QVERIFY2(table.contentOffset().y() >= 400, qPrintable(QString::number(table.contentOffset().y())));
        QVERIFY(list.dequeued > 0);
        QVERIFY2(list.made <= made + 1, qPrintable(QString::number(list.made)));

        // Far down and tapped there: the row under the finger is the one chosen.
        table.scrollToRowAtIndexPath({0, 76543}, TableView::ScrollPosition::Middle, false);
        QCOMPARE(check("far down"), QString());
        TableViewCell *cell = table.cellForRowAtIndexPath({0, 76543});
        QVERIFY(cell);
        QCOMPARE(cell->findChild<QLabel *>()->text(), QStringLiteral("76543"));
        QTest::mouseClick(table.windowHandle(), Qt::LeftButton, {},
                          onWindow(table.rectForRowAtIndexPath({0, 76543}).center() - table.contentOffset()));
        QCOMPARE(list.selected, (QList<IndexPath>{{0, 76543}}));
        QVERIFY2(list.made <= made + 1, qPrintable(QString::number(list.made)));
        QCOMPARE(list.heightsAsked, 100000);

        // A reload to fewer rows keeps the cells for the rows still there.
        list.rows = 3;
        table.reloadData();
        QCOMPARE(table.contentOffset().y(), 0);
        QCOMPARE(table.visibleCells().size(), 3);
        QCOMPARE(check("reloaded"), QString());
    }

    void headerView() {
        auto *header = new QLabel("list");
        header->resize(10, 30);
        m_table->setTableHeaderView(header);
        m_table->reloadData();
        QCOMPARE(header->geometry(), QRect(0, 0, 360, 30));
        QCOMPARE(m_table->rectForRowAtIndexPath({0, 0}).top(), 31);
    }
};

QTEST_MAIN(TableViewTest)
#include "tst_tableview.moc"
