#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <map>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace platform {

class DragScroller;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath &) const = default;
};

// A row of a table. Cells are made by the table's data source and handed back to the table,
// which keeps them for reuse by their identifier once they leave the screen.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    // An invalid colour leaves the cell clear (the table shows through).
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

private:
    QString m_reuseIdentifier;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_background;
};

class TableView;

// What a table shows: sections of rows.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView *tableView, int section) = 0;
    virtual TableViewCell *tableView_cellForRowAtIndexPath(TableView *tableView,
                                                           const IndexPath &indexPath) = 0;
};

// How it shows them and what a tap on a row does.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual int tableView_heightForRowAtIndexPath(TableView *, const IndexPath &) { return 44; }
    virtual int tableView_heightForHeaderInSection(TableView *, int) { return 0; }
    // A view the table owns from then on (deleted at the next reload); none for no header.
    virtual QWidget *tableView_viewForHeaderInSection(TableView *, int) { return nullptr; }
    virtual void tableView_didSelectRowAtIndexPath(TableView *, const IndexPath &) {}
};

// A scrolling table of sections, each with an optional header view and rows of cells, laid out
// one under the other at the heights the delegate gives (asked once per reload). Only the rows in
// sight, and a screenful either side of them, have cells: a cell that scrolls further out goes
// back to the pool and is handed out again by dequeueReusableCellWithIdentifier, so a table costs
// the same whatever its row count. Header views are made for every section. It scrolls as a phone's does: by
// a vertical drag of its content that glides on after the release, the wheel or the keys, with no scroll bar
// shown; a tap on a row selects it, a drag never does. Its tag (the dynamic property "tag", see ViewStyle.h)
// tells a screen's tables apart.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    enum class ScrollPosition { Top, Middle, Bottom };
    static constexpr double kScrollSeconds = 0.3; // animated scrolls, scaled by Animation's factor

    explicit TableView(QWidget *parent = nullptr);
    ~TableView() override;

    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(TableViewDelegate *delegate) { m_delegate = delegate; }

    // Asks the data source and delegate for the sections, their rows and heights and the cells
    // in sight again and lays them out.
    void reloadData();
    // A cell of that identifier that is not on screen, or none.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The row's cell while the row is in sight (or a screenful from it), else none.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &indexPath) const;
    QWidget *headerViewForSection(int section) const;
    // The cells that rows have now, in the order of their rows.
    QList<TableViewCell *> visibleCells() const;
    // Where the cell of that row sits in the table, or an invalid index when it is not there.
    IndexPath indexPathForCell(const TableViewCell *cell, bool *found = nullptr) const;

    // Content coordinates (0 is the top of the table header view).
    QRect rectForSection(int section) const;
    QRect rectForHeaderInSection(int section) const;
    QRect rectForRowAtIndexPath(const IndexPath &indexPath) const;
    QSize contentSize() const;
    QPoint contentOffset() const;
    // The part of the content on screen: the content offset and the viewport's size.
    QRect bounds() const;

    void setContentOffset(const QPoint &offset, bool animated);
    // Top: the row just under its section header at the top of the viewport.
    void scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);
    void scrollRectToVisible(const QRect &rect, bool animated);
    bool isScrollAnimating() const;

    // A view above the first section, at its own height.
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }

    void setAllowsMultipleSelectionDuringEditing(bool allows) { m_multipleSelectionDuringEditing = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return m_multipleSelectionDuringEditing; }

    void setBackgroundColor(const QColor &color);
    // Draws the rows and headers at this opacity (0 to 1) over the table's own background: a veil
    // of the background lies over them, so that the result is that of a fresh draw at that
    // opacity after any scroll or reload, and nothing beneath the table shows through.
    void setContentOpacity(double opacity);
    double contentOpacity() const { return m_contentOpacity; }

    DragScroller *dragScroller() const { return m_drag; }

signals:
    // The layout of a reload is in place.
    void didReloadData();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Section {
        int headerHeight = 0;
        QPointer<QWidget> header;
        // Where each row starts below the header, and one more: where the last row ends.
        std::vector<int> rowTops{0};
        int top = 0;
        int rowCount() const { return int(rowTops.size()) - 1; }
        int rowsTop() const { return top + headerHeight; }
        int bottom() const { return rowsTop() + rowTops.back(); }
    };
    using Row = std::pair<int, int>; // section, row

    void layoutContent();
    // Gives the rows near the sight their cells and takes them from the rows further out.
    void layoutRows();
    void layoutRowsOnce();
    // The section whose span holds y (the last one starting at or above it), or -1.
    int sectionAt(int y) const;
    // The row of the section whose span holds y, clamped to the section's rows.
    int rowAt(const Section &s, int y) const;
    QRect rowRect(const Section &s, int row) const;
    void updateRanges();
    void watchCell(TableViewCell *cell);
    void tapped(const QPoint &atViewport);
    void placeVeil();

    TableViewDataSource *m_dataSource = nullptr;
    TableViewDelegate *m_delegate = nullptr;
    QWidget *m_content;
    QWidget *m_veil = nullptr; // made when the content is first dimmed
    double m_contentOpacity = 1.0;
    QPointer<QWidget> m_tableHeader;
    QList<Section> m_sections;
    std::map<Row, QPointer<TableViewCell>> m_visible;
    QList<QPointer<TableViewCell>> m_reusable;
    int m_contentHeight = 0;
    QPointer<QVariantAnimation> m_scroll;
    DragScroller *m_drag;
    bool m_multipleSelectionDuringEditing = false;
    bool m_layingOutRows = false;
    bool m_layOutRowsAgain = false;
};

} // namespace platform
