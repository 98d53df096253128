/*
 * Fills a list widget from two callbacks and reports user picks through didSelectRow, while
 * selections made by program stay silent. m_programmatic is raised around every setCurrentRow the
 * class makes itself, so the currentRowChanged handler forwards only moves made with the keys.
 * Taps arrive through the drag scroller's tapped signal and confirmations through keyPressEvent. A
 * row selected while the list is hidden is centred later, in showEvent.
 */
#include "platform/PickerView.h"

#include "platform/Gestures.h"

#include <QKeyEvent>

namespace platform {

PickerView::PickerView(QWidget *parent) : QListWidget(parent), m_drag(new DragScroller(this)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_programmatic && row >= 0)
            emit didSelectRow(row, 0);
    });
    // The pointer reaches the rows only through the drag scroller: a tap picks the row under
    // it, once, and a drag only scrolls.
    connect(m_drag, &DragScroller::tapped, this, [this](const QPoint &at) {
        const QModelIndex index = indexAt(at);
        if (!index.isValid())
            return;
        // The flag keeps currentRowChanged from reporting the tap a second time. The signal is
        // then sent once here, which also covers tapping the row already selected, where
        // currentRowChanged would not fire.
        m_programmatic = true;
        setCurrentRow(index.row());
        m_programmatic = false;
        emit didSelectRow(index.row(), 0);
    });
}

void PickerView::setDataSource(std::function<int()> numberOfRows, std::function<QString(int)> titleForRow) {
    m_rows = std::move(numberOfRows);
    m_title = std::move(titleForRow);
    reloadAllComponents();
}

void PickerView::reloadAllComponents() {
    // Read before clear(), which drops the selection. With row 5 selected, a reload to 3 rows
    // selects row 0, and a reload to no rows leaves nothing selected; no didSelectRow is sent
    // either way.
    const int keep = currentRow();
    m_programmatic = true;
    clear();
    const int rows = m_rows ? m_rows() : 0;
    for (int row = 0; row < rows; ++row) {
        auto *item = new QListWidgetItem(m_title ? m_title(row) : QString(), this);
        item->setTextAlignment(Qt::AlignCenter);
    }
    if (keep >= 0 && keep < rows)
        setCurrentRow(keep);
    else if (rows > 0)
        setCurrentRow(0);
    m_programmatic = false;
}

void PickerView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        // With no current row, the key falls through to the list's own handling.
        if (currentRow() >= 0) {
            emit didSelectRow(currentRow(), 0);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListWidget::keyPressEvent(event);
}

int PickerView::selectedRowInComponent(int) const {
    return currentRow();
}

void PickerView::selectRow(int row, int, bool animated) {
    if (row < 0 || row >= count())
        return;
    m_programmatic = true;
    setCurrentRow(row);
    m_programmatic = false;
    m_drag->stop();
    // Centring lays out every row first; a hidden list (a reader's closed menu, selected again
    // at every page) does it once it shows.
    m_centreOnShow = !isVisible();
    if (!m_centreOnShow)
        scrollToItem(item(row), QAbstractItemView::PositionAtCenter);
    Q_UNUSED(animated)
}

void PickerView::showEvent(QShowEvent *event) {
    QListWidget::showEvent(event);
    if (m_centreOnShow && currentItem())
        scrollToItem(currentItem(), QAbstractItemView::PositionAtCenter);
    m_centreOnShow = false;
}

} // namespace platform
