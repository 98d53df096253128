#pragma once

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <QSize>

#include <functional>

namespace platform {

class DragScroller;

// A scrolling grid of equal tiles, as many columns as fit. Only the tiles in sight exist: a
// tile that scrolls out goes back to the pool and is handed out again by dequeueTile. It scrolls
// as a phone's list does, by dragging with a glide after the release, with no scroll bar shown.
class GridView : public QScrollArea {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);

    using Count = std::function<int()>;
    using TileForItem = std::function<QWidget *(GridView *grid, int item)>;
    void setDataSource(Count count, TileForItem tileForItem);
    // Makes a new tile when the pool is empty.
    void registerTile(std::function<QWidget *()> make) { m_make = std::move(make); }

    void setTileSize(QSize size);
    void setSpacing(int spacing);
    QSize tileSize() const { return m_tileSize; }

    // Asks the data source again for every tile in sight.
    void reloadData();
    int numberOfItems() const { return m_count; }

    // Called from tileForItem: a pooled tile, or a new one.
    QWidget *dequeueTile();
    // The tile of an item in sight, else nullptr.
    QWidget *tileForItem(int item) const { return m_visible.value(item); }
    QRect frameForItem(int item) const;
    void scrollToItem(int item);

    DragScroller *dragScroller() const { return m_drag; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int columns() const;
    void layoutTiles(bool reload);
    void layoutTilesOnce(bool reload);

    QWidget *m_content;
    DragScroller *m_drag;
    Count m_countFn;
    TileForItem m_tileFn;
    std::function<QWidget *()> m_make;
    QSize m_tileSize{100, 100};
    int m_spacing = 8;
    int m_count = 0;
    QHash<int, QWidget *> m_visible;
    QList<QWidget *> m_pool;
    bool m_layingOut = false;
    bool m_layOutAgain = false;
    bool m_reloadAgain = false;
};

} // namespace platform
