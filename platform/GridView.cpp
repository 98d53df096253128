/*
 * Lays out a grid of equal tiles inside a scroll area and gives widgets only to items whose frames
 * meet the visible rectangle. The data source supplies the item count and the tiles. A resize, a
 * scroll, or a change of tile size or spacing runs the layout again. Each run sends tiles that
 * left sight to a pool, and dequeueTile hands pooled tiles out again. Layout is guarded against
 * re-entry: a request made during a pass is remembered and run after that pass ends.
 */
#include "platform/GridView.h"

#include "platform/Gestures.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <utility>

namespace platform {

GridView::GridView(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_drag(new DragScroller(this)) {
    setWidget(m_content);
    // The content's size is not taken from the viewport; layoutTilesOnce sets it from the number
    // of rows.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    // A press between the tiles belongs to the grid too.
    m_drag->watch(m_content);
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void GridView::setDataSource(Count count, TileForItem tileForItem) {
    m_countFn = std::move(count);
    m_tileFn = std::move(tileForItem);
}

void GridView::setTileSize(QSize size) {
    m_tileSize = size;
    layoutTiles(true);
}

void GridView::setSpacing(int spacing) {
    m_spacing = spacing;
    layoutTiles(true);
}

int GridView::columns() const {
    const int width = viewport()->width() - m_spacing;
    // Example: viewport 340 wide, tiles 100, spacing 8 gives (340 - 8) / 108 = 3 columns; a
    // viewport narrower than one tile still gets one.
    return qMax(1, width / (m_tileSize.width() + m_spacing));
}

QRect GridView::frameForItem(int item) const {
    const int cols = columns();
    // The columns sit in the middle of the width.
    const int used = cols * m_tileSize.width() + (cols - 1) * m_spacing;
    // With 3 columns of 100 and spacing 8, used is 316; a viewport of 340 gives left = 12. When
    // the tiles are wider than the viewport, left falls back to the spacing.
    const int left = qMax(m_spacing, (viewport()->width() - used) / 2);
    // Items fill rows left to right: with 3 columns, item 4 is row 1, column 1.
    const int row = item / cols, col = item % cols;
    return QRect(left + col * (m_tileSize.width() + m_spacing),
                 m_spacing + row * (m_tileSize.height() + m_spacing), m_tileSize.width(),
                 m_tileSize.height());
}

QWidget *GridView::dequeueTile() {
    if (!m_pool.isEmpty())
        return m_pool.takeLast();
    return m_make ? m_make() : new QWidget;
}

void GridView::reloadData() {
    layoutTiles(true);
}

void GridView::scrollToItem(int item) {
    if (item < 0 || item >= m_count)
        return;
    // The margin of half a tile plus the spacing around the tile's centre brings the whole tile,
    // with its gaps, into sight. The range check uses the count from the last layout.
    ensureVisible(0, frameForItem(item).center().y(), 0, m_tileSize.height() / 2 + m_spacing);
}

void GridView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    layoutTiles(true);
}

void GridView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // A scroll keeps the tiles still in sight (no reload); only tiles entering or leaving sight
    // change.
    layoutTiles(false);
}

void GridView::layoutTiles(bool reload) {
    // Hiding a tile under the finger may move the content (the drag follows the pointer the
    // hidden tile hands on): that layout comes after this one, not inside it.
    if (m_layingOut) {
        m_layOutAgain = true;
        m_reloadAgain = m_reloadAgain || reload;
        return;
    }
    m_layingOut = true;
    do {
        m_layOutAgain = false;
        // The caller's reload applies to the first pass only; later passes reload only if a nested
        // call asked, and std::exchange clears that request for the next one.
        layoutTilesOnce(std::exchange(m_reloadAgain, false) || reload);
        reload = false;
    } while (m_layOutAgain);
    m_layingOut = false;
}

void GridView::layoutTilesOnce(bool reload) {
    // A missing data source or a negative count means no items.
    m_count = m_countFn ? qMax(0, m_countFn()) : 0;
    // Rounds up: 7 items in 3 columns need 3 rows.
    const int rows = (m_count + columns() - 1) / columns();
    m_content->resize(viewport()->width(), m_spacing + rows * (m_tileSize.height() + m_spacing));

    // The scroll bar's value is the content's offset, so sight is the visible part in content
    // coordinates.
    const int top = verticalScrollBar()->value();
    const QRect sight(0, top, viewport()->width(), viewport()->height());
    QHash<int, QWidget *> visible;
    // Tiles that left sight (or all of them on a reload) go back to the pool first.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        // A tile is kept only without a reload, while its item still exists, and while its frame
        // still meets sight.
        if (!reload && it.key() < m_count && frameForItem(it.key()).intersects(sight)) {
            visible.insert(it.key(), it.value());
        } else {
            it.value()->hide();
            m_pool << it.value();
        }
    }
    m_visible.clear();
    for (int item = 0; item < m_count; ++item) {
        const QRect frame = frameForItem(item);
        // Frames run top to bottom in item order, so the first one below sight ends the search.
        if (frame.top() > sight.bottom())
            break;
        if (!frame.intersects(sight))
            continue;
        QWidget *tile = visible.value(item);
        if (!tile && m_tileFn)
            tile = m_tileFn(this, item);
        // An item whose data source returns no tile is simply left empty.
        if (!tile)
            continue;
        tile->setParent(m_content);
        tile->setGeometry(frame);
        // show is needed after setParent and for a tile coming back from the pool hidden.
        tile->show();
        m_visible.insert(item, tile);
    }
}

} // namespace platform
