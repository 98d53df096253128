#include "menus/ImageButtonGrid.h"

#include "menus/StretchableImageView.h"
#include "menus/TopBar.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"

#include <QLabel>
#include <QPushButton>

namespace imagebuttongrid {

namespace {

const QString kCellIdentifier = QStringLiteral("SimpleTableCell");

// The grid was drawn for screens 320 (phone) and 768 (tablet) points wide, its buttons at their
// drawn size on wider screens and shrunk to the width on narrower ones (a window made smaller).
// Whatever the width, the room the buttons leave is shared evenly: the gap between two columns is
// the margin at either side.
struct GridLayout {
    int designWidth;
    int rowHeight;
    QSizeF button;
    int perRow;
};

GridLayout gridLayout() {
    if (platform::Device::isTablet())
        return {768, 308, QSizeF(200, 292), 3};
    return {320, 200, QSizeF(125.8, 183), 2};
}

double scaleFor(const GridLayout &layout, int width) {
    return width > 0 && width < layout.designWidth ? double(width) / layout.designWidth : 1.0;
}

} // namespace

int buttonsPerRow() {
    return platform::Device::pick(2, 3);
}

int rowHeight(int width) {
    const GridLayout layout = gridLayout();
    return qRound(layout.rowHeight * scaleFor(layout, width));
}

void setUp(platform::TableView *table, QLabel *background, platform::TableViewDataSource *dataSource,
           platform::TableViewDelegate *delegate) {
    table->setBackgroundColor(Qt::transparent);
    platform::Image::setViewImage(background, QStringLiteral("index-bg.png"));
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    table->reloadData();
}

void layOut(platform::TableView *table, QLabel *background, QWidget *topBar, QLabel *title, int width,
            int height, bool loaded) {
    const int bar = layOutTopBar(topBar, title, width);
    const int gridWidth = table->width();
    table->setGeometry(0, bar, width, qMax(0, height - bar));
    background->setGeometry(table->geometry());
    // The buttons stand where the width puts them: a new width lays the rows out again.
    if (loaded && table->width() != gridWidth)
        table->reloadData();
}

platform::TableViewCell *rowCell(platform::TableView *tableView, int row, int count, int firstTag,
                                 int lastTag, const std::function<ButtonLook(int number)> &look,
                                 QObject *context, const std::function<void(QAbstractButton *)> &tapped) {
    platform::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new platform::TableViewCell;
        cell->setReuseIdentifier(kCellIdentifier);
        cell->setBackgroundColor(QColor());
        auto *background = new StretchableImageView(QStringLiteral("cell.png"), 5, cell);
        background->setObjectName(QStringLiteral("cellBackground"));
    }
    // The buttons of the row this cell showed before go first.
    const auto buttons = cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton *button : buttons) {
        const int tag = platform::viewTag(button);
        if (tag >= firstTag && tag <= lastTag)
            delete button;
    }

    const GridLayout layout = gridLayout();
    // The table shows no scroll bar: its rows are as wide as the table.
    const int cellWidth = tableView->width();
    const double scale = scaleFor(layout, cellWidth);
    const QSizeF size = layout.button * scale;
    const int perRow = layout.perRow;
    const double gap = qMax(0.0, (cellWidth - perRow * size.width()) / (perRow + 1));
    if (auto *background = cell->findChild<StretchableImageView *>(QStringLiteral("cellBackground")))
        background->setGeometry(0, 0, cellWidth, rowHeight(cellWidth));
    for (int i = 0; i < perRow; ++i) {
        const int number = perRow * row + i + 1;
        if (number > count)
            break;
        const ButtonLook shown = look(number);
        auto *button = new QPushButton(cell);
        button->setObjectName(shown.objectName);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        platform::setViewTag(button, number);
        // The first number of a row stands in the rightmost column.
        const int column = perRow - 1 - i;
        const QRect frame = QRectF(QPointF(gap + column * (size.width() + gap), 8 * scale), size).toRect();
        button->setGeometry(frame);
        button->setIconSize(frame.size());
        platform::Image::setButtonImage(button, shown.image);
        button->setAccessibleName(shown.accessibleName);
        QObject::connect(button, &QPushButton::clicked, context, [tapped, button] { tapped(button); });
        button->show();
    }
    return cell;
}

QAbstractButton *button(const platform::TableView *table, int number) {
    const auto cells = table->visibleCells();
    for (platform::TableViewCell *cell : cells)
        for (QAbstractButton *button : cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (platform::viewTag(button) == number)
                return button;
    return nullptr;
}

} // namespace imagebuttongrid
