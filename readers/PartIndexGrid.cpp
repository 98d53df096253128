#include "readers/PartIndexGrid.h"

#include "menus/StretchableImageView.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ViewStyle.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kOpenDelayMs = 100;
const QString kCellIdentifier = QStringLiteral("SimpleTableCell");

// The grid was drawn for screens 320 (phone) and 768 (tablet) points wide; wider screens centre it.
struct GridLayout {
    int designWidth;
    int rowHeight;
    QSizeF button;
    QList<double> xs; // the first part of a row stands on the right
};

GridLayout gridLayout() {
    if (platform::Device::isTablet())
        return {768, 308, QSizeF(200, 292), {500, 250, 25}};
    return {320, 200, QSizeF(125.8, 183), {175, 25}};
}

} // namespace

PartIndexGrid::PartIndexGrid(QWidget *parent) : platform::ViewController(parent) {}

void PartIndexGrid::bindGrid(platform::TableView *table, QLabel *background, QWidget *topBar, QLabel *title,
                             QAbstractButton *back) {
    m_table = table;
    m_background = background;
    m_topBar = topBar;
    m_title = title;
    m_back = back;
    platform::Image::setButtonImage(m_back, QStringLiteral("index-back.png"));
    connect(m_back, &QAbstractButton::clicked, this, &PartIndexGrid::backpressed);
}

void PartIndexGrid::setUpGrid() {
    m_table->setBackgroundColor(Qt::transparent);
    platform::Image::setViewImage(m_background, QStringLiteral("index-bg.png"));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
}

void PartIndexGrid::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (!m_table)
        return;
    const int w = width(), h = height();
    const int bar = m_topBar->height();
    m_topBar->setGeometry(0, 0, w, bar);
    m_title->setGeometry(56, 0, qMax(0, w - 112), bar);
    const int gridWidth = m_table->width();
    m_table->setGeometry(0, bar, w, qMax(0, h - bar));
    m_background->setGeometry(m_table->geometry());
    // The buttons stand where the width puts them: a new width lays the rows out again.
    if (isViewLoaded() && m_table->width() != gridWidth)
        m_table->reloadData();
}

int PartIndexGrid::partsPerRow() {
    return platform::Device::pick(2, 3);
}

int PartIndexGrid::tableView_numberOfRowsInSection(platform::TableView *, int) {
    return partCount() / partsPerRow();
}

int PartIndexGrid::tableView_heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &) {
    return gridLayout().rowHeight;
}

platform::TableViewCell *
PartIndexGrid::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                               const platform::IndexPath &indexPath) {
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
        if (tag >= 1 && tag <= partCount())
            delete button;
    }

    const GridLayout layout = gridLayout();
    const int cellWidth = tableView->width();
    const double offset = qMax(0, cellWidth - layout.designWidth) / 2.0;
    if (auto *background = cell->findChild<StretchableImageView *>(QStringLiteral("cellBackground")))
        background->setGeometry(0, 0, cellWidth, layout.rowHeight);
    const int perRow = int(layout.xs.size());
    const bool tablet = platform::Device::isTablet();
    for (int i = 0; i < perRow; ++i) {
        const int part = perRow * indexPath.row + i + 1;
        if (part > partCount())
            break;
        auto *button = new QPushButton(cell);
        button->setObjectName(QStringLiteral("partButton%1").arg(part));
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
        platform::setViewTag(button, part);
        const QRect frame = QRectF(QPointF(layout.xs[i] + offset, 8), layout.button).toRect();
        button->setGeometry(frame);
        button->setIconSize(frame.size());
        platform::Image::setButtonImage(button, buttonImage(part, tablet));
        button->setAccessibleName(QString::number(part));
        connect(button, &QPushButton::clicked, this, [this, button] { juzzselected(button); });
        button->show();
    }
    return cell;
}

QAbstractButton *PartIndexGrid::partButton(int part) const {
    const auto cells = m_table->visibleCells();
    for (platform::TableViewCell *cell : cells)
        for (QAbstractButton *button : cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            if (platform::viewTag(button) == part)
                return button;
    return nullptr;
}

void PartIndexGrid::juzzselected(QObject *sender) {
    const int part = platform::viewTag(sender);
    if (part < 1 || part > partCount())
        return;
    platform::ProgressOverlay::show(view(), true);
    platform::log(QStringLiteral("%1").arg(part));
    // Later, so that the busy indicator is drawn before the reader is set up.
    platform::performAfter(this, kOpenDelayMs, [this, part] {
        openPart(part);
        platform::ProgressOverlay::hide(view(), true);
    });
}

void PartIndexGrid::backpressed() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
