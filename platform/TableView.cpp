#include "platform/TableView.h"

#include "platform/Animation.h"
#include "platform/Gestures.h"

#include <QScrollBar>
#include <QVariantAnimation>

namespace platform {

namespace {
const char *const kWatched = "_platform_table_watched";
} // namespace

TableViewCell::TableViewCell(QWidget *parent) : QWidget(parent) {}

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

TableView::~TableView() {
    if (m_scroll)
        m_scroll->stop();
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].rowHeights.size()) : 0;
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= m_sections.size())
        return nullptr;
    const Section &s = m_sections[indexPath.section];
    return indexPath.row >= 0 && indexPath.row < s.cells.size() ? s.cells[indexPath.row].data() : nullptr;
}

QWidget *TableView::headerViewForSection(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].header.data() : nullptr;
}

QList<TableViewCell *> TableView::visibleCells() const {
    QList<TableViewCell *> cells;
    for (const Section &s : m_sections)
        for (const auto &cell : s.cells)
            if (cell)
                cells.append(cell);
    return cells;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell, bool *found) const {
    for (int section = 0; section < m_sections.size(); ++section) {
        const int row = int(m_sections[section].cells.indexOf(const_cast<TableViewCell *>(cell)));
        if (cell && row >= 0) {
            if (found)
                *found = true;
            return {section, row};
        }
    }
    if (found)
        *found = false;
    return {-1, -1};
}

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
    if (m_scroll)
        m_scroll->stop();
    m_drag->stop();
    // Cells go back to the pool; header views are made anew by every reload.
    for (Section &s : m_sections) {
        for (const auto &cell : s.cells)
            if (cell) {
                cell->hide();
                m_reusable.append(cell);
            }
        if (s.header) {
            s.header->hide();
            s.header->deleteLater();
        }
    }
    m_sections.clear();
    m_reusable.removeAll(nullptr);

    const int sections = m_dataSource ? qMax(0, m_dataSource->numberOfSectionsInTableView(this)) : 0;
    m_sections.resize(sections);
    for (int section = 0; section < sections; ++section) {
        Section &s = m_sections[section];
        s.headerHeight =
            m_delegate ? qMax(0, m_delegate->tableView_heightForHeaderInSection(this, section)) : 0;
        const int rows = qMax(0, m_dataSource->tableView_numberOfRowsInSection(this, section));
        for (int row = 0; row < rows; ++row)
            s.rowHeights.append(
                m_delegate ? qMax(0, m_delegate->tableView_heightForRowAtIndexPath(this, {section, row}))
                           : 44);
    }
    for (int section = 0; section < sections; ++section) {
        if (m_delegate) {
            if (QWidget *header = m_delegate->tableView_viewForHeaderInSection(this, section)) {
                header->setParent(m_content);
                m_sections[section].header = header;
            }
        }
        for (int row = 0; row < m_sections[section].rowHeights.size(); ++row) {
            TableViewCell *cell = m_dataSource->tableView_cellForRowAtIndexPath(this, {section, row});
            if (cell) {
                m_reusable.removeAll(cell);
                if (cell->parentWidget() != m_content)
                    cell->setParent(m_content);
                watchCell(cell);
            }
            m_sections[section].cells.append(cell);
        }
    }
    layoutContent();
    emit didReloadData();
}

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
        y += s.headerHeight;
        for (qsizetype row = 0; row < s.rowHeights.size(); ++row) {
            if (TableViewCell *cell = s.cells[row]) {
                cell->setGeometry(0, y, width, s.rowHeights[row]);
                cell->show();
            }
            y += s.rowHeights[row];
        }
    }
    m_contentHeight = y;
    m_content->resize(width, qMax(y, 1));
    updateRanges();
}

void TableView::updateRanges() {
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
}

void TableView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    layoutContent();
}

void TableView::watchCell(TableViewCell *cell) {
    if (cell->property(kWatched).toBool())
        return;
    cell->setProperty(kWatched, true);
    // The presses no widget of the row takes are the table's: taps select, drags scroll.
    m_drag->watch(cell);
}

void TableView::tapped(const QPoint &atViewport) {
    if (!m_delegate)
        return;
    const QPoint at = m_content->mapFrom(viewport(), atViewport);
    for (int section = 0; section < m_sections.size(); ++section) {
        const Section &s = m_sections[section];
        for (int row = 0; row < s.cells.size(); ++row) {
            TableViewCell *cell = s.cells[row];
            if (cell && cell->isVisible() && cell->geometry().contains(at)) {
                m_delegate->tableView_didSelectRowAtIndexPath(this, {section, row});
                return;
            }
        }
    }
}

QRect TableView::rectForSection(int section) const {
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &s = m_sections[section];
    int height = s.headerHeight;
    for (int h : s.rowHeights)
        height += h;
    return QRect(0, s.top, viewport()->width(), height);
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
    if (indexPath.row < 0 || indexPath.row >= s.rowHeights.size())
        return {};
    int y = s.top + s.headerHeight;
    for (int row = 0; row < indexPath.row; ++row)
        y += s.rowHeights[row];
    return QRect(0, y, viewport()->width(), s.rowHeights[indexPath.row]);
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
    connect(animation, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    m_scroll = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated) {
    const QRect row = rectForRowAtIndexPath(indexPath);
    if (!row.isValid())
        return;
    const int header = m_sections[indexPath.section].headerHeight;
    const int height = viewport()->height();
    int y = row.top() - header;
    if (position == ScrollPosition::Middle)
        y = row.center().y() - height / 2;
    else if (position == ScrollPosition::Bottom)
        y = row.bottom() + 1 - height;
    setContentOffset(QPoint(0, y), animated);
}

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
    if (m_tableHeader)
        m_tableHeader->hide();
    m_tableHeader = view;
    if (view)
        view->setParent(m_content);
    layoutContent();
}

void TableView::setBackgroundColor(const QColor &color) {
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, color);
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    m_content->setPalette(p);
    m_content->setAutoFillBackground(true);
}

} // namespace platform
