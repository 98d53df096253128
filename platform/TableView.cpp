/*
 * Lays out a scroll area's content widget as a table header followed by sections, each a header
 * and a stack of rows, and gives cells only to rows near the viewport. reloadData asks the data
 * source and delegate for counts and heights, stores each section's running row offsets, then
 * calls layoutContent, which places the headers, sets the scroll range and calls layoutRows. Every
 * scroll (scrollContentsBy) and resize runs the row pass again. That pass moves cells between
 * m_visible, keyed by (section, row) in order, and the m_reusable pool that
 * dequeueReusableCellWithIdentifier draws from. Taps reported by the DragScroller become delegate
 * selections, and a Veil child dims the content.
 */
#include "platform/TableView.h"

#include "platform/Animation.h"
#include "platform/Gestures.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace platform {

namespace {
// Dynamic property marking a cell already handed to the drag scroller, so a pooled cell that comes
// back is not watched twice.
const char *const kWatched = "_platform_table_watched";
} // namespace

TableViewCell::TableViewCell(QWidget *parent) : QWidget(parent) {}

// An invalid colour turns auto-fill off and leaves the palette as it was; a valid one fills the
// cell's Window role.
void TableViewCell::setBackgroundColor(const QColor &color) {
    m_background = color;
    setAutoFillBackground(color.isValid());
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
}

TableView::TableView(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget), m_drag(new DragScroller(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    m_content->setObjectName(QStringLiteral("tableContent"));
    setWidget(m_content);
    // A press between the rows (on a header, below the last row) belongs to the table too.
    m_drag->watch(m_content);
    connect(m_drag, &DragScroller::tapped, this, &TableView::tapped);
}

// m_scroll is a QPointer, and the animation deletes itself when stopped, so it is null once a
// scroll has ended.
TableView::~TableView() {
    if (m_scroll)
        m_scroll->stop();
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].rowCount() : 0;
}

// Only rows inside the layout window are in m_visible, so a row further out gives null even when
// its index is valid.
TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const {
    const auto it = m_visible.find({indexPath.section, indexPath.row});
    return it != m_visible.end() ? it->second.data() : nullptr;
}

QWidget *TableView::headerViewForSection(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

// The map orders its keys by (section, row), so the list follows row order; entries whose cells
// were deleted elsewhere are skipped.
QList<TableViewCell *> TableView::visibleCells() const {
    QList<TableViewCell *> cells;
    for (const auto &[row, cell] : m_visible)
        if (cell)
            cells.append(cell);
    return cells;
}

// Linear scan of the visible rows; a null cell never matches, even against an entry whose cell was
// deleted. A miss gives {-1, -1}.
IndexPath TableView::indexPathForCell(const TableViewCell *cell, bool *found) const {
    for (const auto &[row, visible] : m_visible) {
        if (cell && visible == cell) {
            if (found)
                *found = true;
            return {row.first, row.second};
        }
    }
    if (found)
        *found = false;
    return {-1, -1};
}

// Hands out the first pooled cell with that identifier and removes it from the pool, so it is
// never given twice. After a reload the cell may still be shown.
TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier) {
    for (qsizetype i = 0; i < m_reusable.size(); ++i) {
        TableViewCell *cell = m_reusable[i];
        if (cell && cell->reuseIdentifier() == identifier) {
            m_reusable.removeAt(i);
            return cell;
        }
    }
    return nullptr;
}

void TableView::reloadData() {
    // Both the animation and a drag's glide move the scroll bar, which would lay out rows against
    // sections that are being rebuilt.
    if (m_scroll)
        m_scroll->stop();
    m_drag->stop();
    // Cells go back to the pool, still shown: the rows that take them again (most often the same
    // rows) need not hide and show them, which costs more than filling them. Those left in the pool
    // are hidden once the rows are laid out. Header views are made anew by every reload.
    QWidget *focus = QApplication::focusWidget();
    for (const auto &[row, cell] : m_visible)
        if (cell) {
            // The focus leaves with the rows (to the table), as when they are hidden.
            if (focus && cell->isAncestorOf(focus)) {
                setFocus();
                focus = nullptr;
            }
            m_reusable.append(cell);
        }
    m_visible.clear();
    for (Section &s : m_sections)
        if (s.header) {
            s.header->hide();
            s.header->deleteLater();
        }
    m_sections.clear();
    // Drops pool entries whose cells were deleted while pooled.
    m_reusable.removeAll(nullptr);

    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    m_sections.resize(sections);
    for (int section = 0; section < sections; ++section) {
        Section &s = m_sections[section];
        s.headerHeight =
            m_delegate ? qMax(0, m_delegate->tableView_heightForHeaderInSection(this, section)) : 0;
        const int rows = qMax(0, m_dataSource->tableView_numberOfRowsInSection(this, section));
        // rowTops holds rows + 1 offsets: heights 44 and 30 give {0, 44, 74}, so rowCount() is 2
        // and the rows end at 74.
        s.rowTops.resize(size_t(rows) + 1);
        // Summed wide and held below what a widget's coordinates can take.
        qint64 y = 0;
        for (int row = 0; row < rows; ++row) {
            const int height =
                m_delegate ? qMax(0, m_delegate->tableView_heightForRowAtIndexPath(this, {section, row}))
                           : 44;
            // The sum is kept in 64 bits and clamped to QWIDGETSIZE_MAX, so a huge row count
            // cannot wrap; rows past the cap end up zero-height.
            y = qMin<qint64>(y + height, QWIDGETSIZE_MAX);
            s.rowTops[size_t(row) + 1] = int(y);
        }
    }
    for (int section = 0; section < sections; ++section) {
        if (!m_delegate)
            break;
        // The header is reparented into the content and owned by the table; the next reload hides
        // it and deletes it later.
        if (QWidget *header = m_delegate->tableView_viewForHeaderInSection(this, section)) {
            header->setParent(m_content);
            m_sections[section].header = header;
        }
    }
    // The row pass asks the data source for each row's cell, and it dequeues from the pool that
    // was just filled. Only the cells no row took stay pooled, and the loop below hides them.
    layoutContent();
    for (TableViewCell *cell : std::as_const(m_reusable))
        if (cell && !cell->isHidden())
            cell->hide();
    emit didReloadData();
}

// Sections are stacked top to bottom, so their tops ascend, which sectionAt's binary search relies
// on. The scroll range is updated before the row pass so the bar's value is already clamped to the
// new height.
void TableView::layoutContent() {
    const int width = viewport()->width();
    int y = 0;
    if (m_tableHeader) {
        m_tableHeader->setGeometry(0, 0, width, m_tableHeader->height());
        m_tableHeader->show();
        y = m_tableHeader->height();
    }
    for (Section &s : m_sections) {
        s.top = y;
        if (s.header) {
            s.header->setGeometry(0, y, width, s.headerHeight);
            s.header->show();
        }
        y = int(qMin<qint64>(qint64(s.bottom()), QWIDGETSIZE_MAX));
    }
    m_contentHeight = y;
    // At least one pixel tall, even for an empty table.
    m_content->resize(width, qMax(y, 1));
    updateRanges();
    layoutRows();
}

// Binary search over section tops: with tops {0, 100, 250}, y = 120 stops at index 2 and gives
// section 1. A y above the first top gives -1.
int TableView::sectionAt(int y) const {
    const auto after = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                                        [](int at, const Section &s) { return at < s.top; });
    return int(after - m_sections.begin()) - 1;
}

// y is taken relative to the section's first row: with rowTops {0, 44, 74}, an offset of 50 gives
// row 1. A y inside the header gives -1, clamped to 0, and one past the end gives the last row.
int TableView::rowAt(const Section &s, int y) const {
    const auto after = std::upper_bound(s.rowTops.begin(), s.rowTops.end(), y - s.rowsTop());
    return qBound(0, int(after - s.rowTops.begin()) - 1, qMax(0, s.rowCount() - 1));
}

// Requires 0 <= row < rowCount(); the height is the difference of neighbouring offsets.
QRect TableView::rowRect(const Section &s, int row) const {
    const int top = s.rowsTop() + s.rowTops[size_t(row)];
    return QRect(0, top, viewport()->width(), s.rowTops[size_t(row) + 1] - s.rowTops[size_t(row)]);
}

// A nested call, from a cell's show or hide that scrolls the table, only sets a flag, and the
// outer loop repeats the pass once the current one is done.
void TableView::layoutRows() {
    // A cell's own work (or hiding it) may scroll the table: that pass comes after this one.
    if (m_layingOutRows) {
        m_layOutRowsAgain = true;
        return;
    }
    m_layingOutRows = true;
    do {
        m_layOutRowsAgain = false;
        layoutRowsOnce();
    } while (m_layOutRowsAgain);
    m_layingOutRows = false;
}

void TableView::layoutRowsOnce() {
    // The sight and a screenful above and below it, so that a scroll finds its rows made.
    const int screen = qMax(1, viewport()->height());
    // With a 600-pixel viewport scrolled to 1000, the window is [400, 2200).
    const int from = verticalScrollBar()->value() - screen;
    const int to = verticalScrollBar()->value() + 2 * screen; // exclusive
    std::vector<Row> wanted;
    for (int section = qMax(0, sectionAt(from)); section < m_sections.size(); ++section) {
        const Section &s = m_sections[section];
        if (s.rowsTop() >= to)
            break;
        if (s.rowCount() == 0 || s.bottom() <= from)
            continue;
        // rowAt clamps, so the scan starts at the row holding `from`, or at row 0 when `from` lies
        // in the header.
        for (int row = rowAt(s, from); row < s.rowCount(); ++row) {
            const QRect rect = rowRect(s, row);
            if (rect.top() >= to)
                break;
            // QRect::bottom() is top + height - 1, so a zero-height row at `from` has its bottom
            // one above and is kept only by the top test.
            if (rect.bottom() >= from || rect.top() >= from) // zero-height rows count by their top
                wanted.emplace_back(section, row);
        }
    }

    // Cells of rows gone out of reach go back to the pool first, for the rows coming in.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        // wanted was filled in ascending (section, row) order, which binary_search requires.
        // Entries whose cell was deleted are erased as well.
        if (it->second && std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        if (TableViewCell *cell = it->second) {
            // The focus leaves with the row (to the table), rather than moving on to another
            // row and scrolling there.
            if (QWidget *focus = QApplication::focusWidget(); focus && cell->isAncestorOf(focus))
                setFocus();
            cell->hide();
            m_reusable.append(cell);
        }
        it = m_visible.erase(it);
    }
    for (const Row &row : wanted) {
        TableViewCell *cell = cellForRowAtIndexPath({row.first, row.second});
        if (!cell && m_dataSource) {
            cell = m_dataSource->tableView_cellForRowAtIndexPath(this, {row.first, row.second});
            if (!cell)
                continue;
            // A cell the data source returns must not also stay in the pool, whether it was
            // dequeued or taken from the pool by other means.
            m_reusable.removeAll(cell);
            if (cell->parentWidget() != m_content)
                cell->setParent(m_content);
            watchCell(cell);
            m_visible[row] = cell;
        }
        if (!cell)
            continue;
        // Kept cells are placed again too, since a resize or reload may have moved their row or
        // changed its width.
        cell->setGeometry(rowRect(m_sections[row.first], row.second));
        cell->show();
    }
}

void TableView::updateRanges() {
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // With 2000 pixels of content in a 600-pixel viewport the range is 0 to 1400; shorter content
    // gives 0 to 0.
    bar->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
}

void TableView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    layoutContent();
    placeVeil();
}

namespace {

// The table's background laid over its content at the share of it that the content's opacity
// leaves out. Nothing under it scrolls by copying pixels (a covered widget is drawn again), so
// the content shows at the same opacity wherever it moves.
class Veil : public QWidget {
public:
    // Presses fall through to the cells beneath, and no system background is drawn, so only the
    // translucent fill covers the content.
    explicit Veil(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QColor color;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), color);
    }
};

} // namespace

// The veil is made only once opacity first drops below 1; afterwards it stays and is merely hidden
// at full opacity.
void TableView::setContentOpacity(double opacity) {
    m_contentOpacity = qBound(0.0, opacity, 1.0);
    if (!m_veil) {
        if (m_contentOpacity >= 1.0)
            return;
        m_veil = new Veil(viewport());
    }
    placeVeil();
}

void TableView::placeVeil() {
    if (!m_veil)
        return;
    auto *veil = static_cast<Veil *>(m_veil);
    QColor color = viewport()->palette().color(QPalette::Window);
    // An opacity of 0.25 lays the background over the content at alpha 0.75.
    color.setAlphaF(float(1.0 - m_contentOpacity));
    veil->color = color;
    veil->setGeometry(viewport()->rect());
    veil->setVisible(m_contentOpacity < 1.0);
    // The content widget is also a child of the viewport, so the veil is raised to stay above it.
    veil->raise();
    veil->update();
}

void TableView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    layoutRows();
}

// Each pooled cell passes through the row pass again whenever it returns, so the property keeps it
// from being watched more than once.
void TableView::watchCell(TableViewCell *cell) {
    if (cell->property(kWatched).toBool())
        return;
    cell->setProperty(kWatched, true);
    // The presses no widget of the row takes are the table's: taps select, drags scroll.
    m_drag->watch(cell);
}

// Only a tap inside a shown cell selects. A tap on a header or below a section's last row fails
// the geometry test, because rowAt clamps to that row.
void TableView::tapped(const QPoint &atViewport) {
    if (!m_delegate)
        return;
    const QPoint at = m_content->mapFrom(viewport(), atViewport);
    const int section = sectionAt(at.y());
    if (section < 0 || m_sections[section].rowCount() == 0)
        return;
    const int row = rowAt(m_sections[section], at.y());
    TableViewCell *cell = cellForRowAtIndexPath({section, row});
    if (cell && cell->isVisible() && cell->geometry().contains(at))
        m_delegate->tableView_didSelectRowAtIndexPath(this, {section, row});
}

QRect TableView::rectForSection(int section) const {
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &s = m_sections[section];
    return QRect(0, s.top, viewport()->width(), s.bottom() - s.top);
}

QRect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= m_sections.size())
        return {};
    return QRect(0, m_sections[section].top, viewport()->width(), m_sections[section].headerHeight);
}

QRect TableView::rectForRowAtIndexPath(const IndexPath &indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return {};
    const Section &s = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= s.rowCount())
        return {};
    return rowRect(s, indexPath.row);
}

QSize TableView::contentSize() const {
    return QSize(viewport()->width(), m_contentHeight);
}

QPoint TableView::contentOffset() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect TableView::bounds() const {
    return QRect(contentOffset(), viewport()->size());
}

bool TableView::isScrollAnimating() const {
    return m_scroll && m_scroll->state() == QAbstractAnimation::Running;
}

// The range is refreshed first, so the target is clamped against the current content height. A
// speed factor of 1 gives a 300 ms animation; zero duration, or no move at all, jumps straight
// there.
void TableView::setContentOffset(const QPoint &offset, bool animated) {
    if (m_scroll)
        m_scroll->stop();
    m_drag->stop();
    updateRanges();
    QScrollBar *bar = verticalScrollBar();
    const int target = qBound(bar->minimum(), offset.y(), bar->maximum());
    const int ms = animated ? qRound(kScrollSeconds * 1000 * Animation::speedFactor()) : 0;
    if (ms <= 0 || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each frame's bar change goes through scrollContentsBy, so rows are laid out as the animation
    // runs.
    connect(animation, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    m_scroll = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated) {
    const QRect row = rectForRowAtIndexPath(indexPath);
    if (!row.isValid())
        return;
    // For Top the offset puts the section header's height above the row. Middle, with a 600-pixel
    // viewport and a row at 1000 of height 44, centres at 1021 and scrolls to 421; Bottom scrolls
    // to 444. setContentOffset clamps the result.
    const int header = m_sections[indexPath.section].headerHeight;
    const int height = viewport()->height();
    int y = row.top() - header;
    if (position == ScrollPosition::Middle)
        y = row.center().y() - height / 2;
    else if (position == ScrollPosition::Bottom)
        y = row.bottom() + 1 - height;
    setContentOffset(QPoint(0, y), animated);
}

// The offset stays put while the rect lies within the view. A rect below the view is brought to
// the bottom, but never past its own top: in a 600-pixel view at 0, the rect 700..1499 scrolls to
// 700, not 900.
void TableView::scrollRectToVisible(const QRect &rect, bool animated) {
    const QRect visible = bounds();
    int y = visible.top();
    if (rect.top() < visible.top())
        y = rect.top();
    else if (rect.bottom() > visible.bottom())
        y = qMin(rect.top(), rect.bottom() + 1 - visible.height());
    setContentOffset(QPoint(0, y), animated);
}

void TableView::setTableHeaderView(QWidget *view) {
    if (m_tableHeader == view)
        return;
    // The old header is only hidden; it keeps its parent and is not deleted.
    if (m_tableHeader)
        m_tableHeader->hide();
    m_tableHeader = view;
    if (view)
        view->setParent(m_content);
    layoutContent();
}

// The palette goes to both the viewport and the content widget; placeVeil then takes the new
// colour for the veil.
void TableView::setBackgroundColor(const QColor &color) {
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    m_content->setPalette(p);
    m_content->setAutoFillBackground(true);
    placeVeil();
}

} // namespace platform
