/*
 * Provides the base for the juz and hizb index grids: the rows, their heights and the cells all
 * come from imagebuttongrid, and subclasses give the part count, the images and the opening.
 * bindGrid must run before the grid is set up or laid out. A tap is turned back into a part number
 * through the button's tag.
 */
#include "readers/PartIndexGrid.h"

#include "menus/ImageButtonGrid.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Device.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ViewStyle.h"

#include <QAbstractButton>

namespace {

constexpr int kOpenDelayMs = 100;

} // namespace

PartIndexGrid::PartIndexGrid(QWidget *parent) : platform::ViewController(parent) {}

void PartIndexGrid::bindGrid(platform::TableView *table, QLabel *background, QWidget *topBar, QLabel *title,
                             QAbstractButton *back) {
    m_table = table;
    m_background = background;
    m_topBar = topBar;
    m_title = title;
    m_back = back;
    // The back button gets its image and its click handler here, when it is bound.
    platform::Image::setButtonImage(m_back, QStringLiteral("index-back.png"));
    connect(m_back, &QAbstractButton::clicked, this, &PartIndexGrid::backpressed);
}

void PartIndexGrid::setUpGrid() {
    imagebuttongrid::setUp(m_table, m_background, this, this);
}

void PartIndexGrid::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    // Resizes that arrive before bindGrid has run are passed to the base class only.
    if (!m_table)
        return;
    imagebuttongrid::layOut(m_table, m_background, m_topBar, m_title, width(), height(), isViewLoaded());
}

int PartIndexGrid::partsPerRow() {
    return imagebuttongrid::buttonsPerRow();
}

int PartIndexGrid::tableView_numberOfRowsInSection(platform::TableView *, int) {
    // For example, 60 parts at 2 per row give 30 rows.
    return partCount() / partsPerRow();
}

int PartIndexGrid::tableView_heightForRowAtIndexPath(platform::TableView *tableView,
                                                     const platform::IndexPath &) {
    return imagebuttongrid::rowHeight(tableView->width());
}

platform::TableViewCell *
PartIndexGrid::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                               const platform::IndexPath &indexPath) {
    const bool tablet = platform::Device::isTablet();
    return imagebuttongrid::rowCell(
        tableView, indexPath.row, partCount(), 1, partCount(),
        [this, tablet](int part) {
            // Each button is named after its part, gets the image for the current device kind, and
            // shows the part's number as its text.
            return imagebuttongrid::ButtonLook{QStringLiteral("partButton%1").arg(part),
                                               buttonImage(part, tablet), QString::number(part)};
        },
        this, [this](QAbstractButton *button) { juzzselected(button); });
}

QAbstractButton *PartIndexGrid::partButton(int part) const {
    return imagebuttongrid::button(m_table, part);
}

void PartIndexGrid::juzzselected(QObject *sender) {
    const int part = platform::viewTag(sender);
    // A tag outside 1 to partCount opens nothing and shows no overlay.
    if (part < 1 || part > partCount())
        return;
    platform::ProgressOverlay::show(view(), true);
    platform::log(QStringLiteral("%1").arg(part));
    // Later, so that the busy indicator is drawn before the reader is set up.
    platform::performAfter(this, kOpenDelayMs, [this, part] {
        openPart(part);
        // The overlay is hidden only after openPart has returned.
        platform::ProgressOverlay::hide(view(), true);
    });
}

void PartIndexGrid::backpressed() {
    // This does nothing when the screen is not inside a navigation controller.
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
