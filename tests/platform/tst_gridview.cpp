// The grid of tiles scrolled by a finger: a vertical drag moves it and glides on, with no scroll
// bar shown, and a button on a tile clicks on a tap only, never on a drag that starts on it.
#include "platform/Animation.h"
#include "platform/Gestures.h"
#include "platform/GridView.h"
#include "tests/support/ClickThrough.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using platform::GridView;

class GridViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GridView> m_grid;
    QList<int> m_clicked;

private slots:
    void init() {
        platform::Animation::setSpeedFactor(0);
        m_clicked.clear();
        m_grid = std::make_unique<GridView>();
        m_grid->resize(360, 400);
        m_grid->registerTile([this] {
            auto *tile = new QPushButton;
            connect(tile, &QPushButton::clicked, this,
                    [this, tile] { m_clicked << tile->property("item").toInt(); });
            return tile;
        });
        m_grid->setTileSize(QSize(100, 100));
        m_grid->setSpacing(10);
        m_grid->setDataSource([] { return 60; },
                              [](GridView *grid, int item) {
                                  QWidget *tile = grid->dequeueTile();
                                  tile->setProperty("item", item);
                                  static_cast<QPushButton *>(tile)->setText(QString::number(item));
                                  return tile;
                              });
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_grid->reloadData();
    }

    void dragScrollsTapClicks_data() {
        QTest::addColumn<int>("msPerStep");
        QTest::newRow("slow drag") << 30;
        QTest::newRow("flick") << 4;
    }
    void dragScrollsTapClicks() {
        QFETCH(int, msPerStep);
        QVERIFY(!m_grid->verticalScrollBar()->isVisible());
        QWidget *tile = m_grid->tileForItem(4);
        QVERIFY(tile);
        const QPoint from = testsupport::centreInWindow(tile);
        testsupport::dragAcross(m_grid.get(), from, from - QPoint(0, 150), 6, msPerStep);
        QVERIFY(testsupport::waitForScrollRest(m_grid.get()));
        QVERIFY(m_grid->verticalScrollBar()->value() >= 100);
        QVERIFY(!m_grid->verticalScrollBar()->isVisible());
        QVERIFY(m_clicked.isEmpty());

        // The tiles handed round by the scroll still click as their own items.
        const int top = m_grid->verticalScrollBar()->value();
        int item = 0;
        while (m_grid->frameForItem(item).top() < top)
            ++item;
        QWidget *shown = m_grid->tileForItem(item);
        QVERIFY(shown);
        QTest::mouseClick(m_grid->windowHandle(), Qt::LeftButton, {}, testsupport::centreInWindow(shown));
        QCOMPARE(m_clicked, QList<int>{item});
    }
};

QTEST_MAIN(GridViewTest)
#include "tst_gridview.moc"
