/*
 * Fills a grid with one tile for each plan day kept in preferences, showing how far each day's
 * reading came. loadView builds the outlets and must run before viewDidLoad, which registers the
 * tile factory, loads the days and hands the grid a data source. For each tile, cellForItem reads
 * that day's read count and the stored target and lets dayschedule::tileFor choose the caption,
 * mark and progress. viewWillAppear rechecks the target and reloads, so counts changed on other
 * screens show.
 */
#include "plan/workcompletioncontroller.h"

#include "plan/DaySchedule.h"
#include "plan/PlanLook.h"
#include "platform/Clock.h"
#include "platform/GridView.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "readers/DailyReadCounter.h"
#include "ui_workcompletioncontroller.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kBarSteps = 1000;

// The pixmap brush tiles the image across the window role; without auto-fill the palette
// background would not be painted.
void setPattern(QWidget *view, const QString &image) {
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Window, QBrush(platform::Image::named(image)));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

} // namespace

// The outer layout has no margins, so the rounded white view fills the tile; the object-name
// selector keeps that style off the children.
collectionview::collectionview(QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    view = new QWidget(this);
    view->setObjectName(QStringLiteral("view"));
    // A plain QWidget paints a style-sheet background only with this attribute.
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("QWidget#view { background-color: #ffffff; border-radius: 6px; }"));
    outer->addWidget(view);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(4);
    templabel = new QLabel(view);
    templabel->setTextFormat(Qt::PlainText);
    templabel->setAlignment(Qt::AlignCenter);
    QFont font = templabel->font();
    font.setBold(true);
    templabel->setFont(font);
    templabel->setStyleSheet(QStringLiteral("color: #222b26;"));
    image = new platform::ImageView(view);
    image->setContentMode(platform::ImageView::ContentMode::AspectFit);
    progress = new QProgressBar(view);
    progress->setRange(0, kBarSteps);
    progress->setTextVisible(false);
    plan::look::styleProgressBar(progress, 6);
    layout->addWidget(templabel);
    layout->addWidget(image, 1);
    layout->addWidget(progress);
}

workcompletioncontroller::workcompletioncontroller(QWidget *parent) : platform::ViewController(parent) {}

workcompletioncontroller::~workcompletioncontroller() {
    delete ui;
}

// Null until loadView has created the outlets.
platform::GridView *workcompletioncontroller::grid() const {
    return ui ? ui->collectionview : nullptr;
}

void workcompletioncontroller::loadView() {
    // Every later step dereferences ui, so nothing may run before this.
    ui = new Ui::workcompletioncontroller;
    ui->setupUi(this);
    plan::look::styleHeaderBar(ui->topview, ui->backButton, ui->titleLabel);
    connect(ui->backButton, &QPushButton::clicked, this, &workcompletioncontroller::backpressed);
}

void workcompletioncontroller::viewDidLoad() {
    setPattern(ui->mainview, QStringLiteral("index-bg.png"));
    ui->collectionview->registerTile([] { return new collectionview; });
    ui->collectionview->setTileSize(QSize(104, 112));
    ui->collectionview->setSpacing(10);
    // The grid is see-through: the main view's pattern lies behind the tiles and scrolls not.

    days = dayschedule::storedPlanDays(platform::Preferences::standard());
    // The count is read from days on each call, so a replaced list shows after reloadData.
    ui->collectionview->setDataSource(
        [this] { return int(days.size()); },
        [this](platform::GridView *grid, int item) { return cellForItem(grid, item); });
}

void workcompletioncontroller::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The counts may have moved while another screen was in front.
    const bool hasTarget =
        dayschedule::storedCount(platform::Preferences::standard().object(QStringLiteral("target")))
            .has_value();
    ui->notice->setText(
        hasTarget ? QString()
                  : QStringLiteral("This schedule has no daily target, so no day can be marked done."));
    ui->notice->setVisible(!hasTarget);
    ui->collectionview->reloadData();
}

QDateTime workcompletioncontroller::Removetimefromdate(const QDateTime &date) {
    return DailyReadCounter::Removetimefromdate(date);
}

QWidget *workcompletioncontroller::cellForItem(platform::GridView *grid, int item) {
    // The cast holds because the factory registered in viewDidLoad makes every tile.
    auto *tile = static_cast<collectionview *>(grid->dequeueTile());
    platform::log(QString::number(item));
    platform::Preferences &defaults = platform::Preferences::standard();
    // value() gives an empty date for an index outside the list instead of failing.
    const QDateTime day = days.value(item);
    // A negative stored count is read as zero.
    const qint64 count = qMax<qint64>(0, defaults.integer(DailyReadCounter::keyForDay(day)));
    platform::log(QString::number(count));
    const dayschedule::Tile state =
        dayschedule::tileFor(item, day, platform::Clock::now(), count,
                             dayschedule::storedCount(defaults.object(QStringLiteral("target"))));
    tile->templabel->setText(state.caption);
    tile->image->setImageNamed(state.mark);
    tile->progress->setValue(int(state.progress * kBarSteps));
    return tile;
}

void workcompletioncontroller::backpressed() {
    // Outside a navigation controller the button does nothing.
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
