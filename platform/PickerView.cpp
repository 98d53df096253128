#include "platform/PickerView.h"

namespace platform {

PickerView::PickerView(QWidget *parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_programmatic && row >= 0)
            emit didSelectRow(row, 0);
    });
}

void PickerView::setDataSource(std::function<int()> numberOfRows, std::function<QString(int)> titleForRow) {
    m_rows = std::move(numberOfRows);
    m_title = std::move(titleForRow);
    reloadAllComponents();
}

void PickerView::reloadAllComponents() {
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

int PickerView::selectedRowInComponent(int) const {
    return currentRow();
}

void PickerView::selectRow(int row, int, bool animated) {
    if (row < 0 || row >= count())
        return;
    m_programmatic = true;
    setCurrentRow(row);
    m_programmatic = false;
    scrollToItem(item(row), QAbstractItemView::PositionAtCenter);
    Q_UNUSED(animated)
}

} // namespace platform
