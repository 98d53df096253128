/*
 * The home screen. loadView() builds the form and styles it from the platform palette.
 * viewDidLoad() covers the view with a busy overlay while the data manager's font download runs
 * from number 2. The buttons push either the page reader at page 1 or the reading plan. The
 * overlay goes when the download reports it has finished or after 15 seconds, whichever comes
 * first.
 */
#include "app/FirstViewController.h"

#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "reader/ReadControllerTarvel.h"
#include "store/DataManagerHey.h"
#include "ui_FirstViewController.h"

namespace {
// Upper bound on how long the busy overlay stays up, in milliseconds, even when the download never
// reports finishing.
constexpr int kIndicatorLimitMs = 15000;
}

FirstViewController::FirstViewController(QWidget *parent) : platform::ViewController(parent) {}

FirstViewController::~FirstViewController() {
    delete ui;
}

void FirstViewController::loadView() {
    ui = new Ui::FirstViewController;
    ui->setupUi(this);
    namespace look = platform::look;
    const look::Palette &colours = look::palette();
    setStyleSheet(
        QStringLiteral("QWidget#FirstViewController { background-color: %1; }").arg(colours.surface.name()));
    QPalette title = ui->titleLabel->palette();
    title.setColor(QPalette::WindowText, colours.ink);
    ui->titleLabel->setPalette(title);
    // The page reader is the main road; the plan the other.
    look::styleButton(ui->readQuranBtn_outlet, look::ButtonKind::Filled);
    look::styleButton(ui->progressBtn_outlet, look::ButtonKind::Outlined);
    connect(ui->readQuranBtn_outlet, &QPushButton::clicked, this, &FirstViewController::readQuranBtn_Action);
    connect(ui->progressBtn_outlet, &QPushButton::clicked, this, &FirstViewController::progressBtn_Action);
}

void FirstViewController::viewDidLoad() {
    platform::ProgressOverlay::show(view(), true);
    DataManagerHey::DataManagerSharedInstance()->downloadFontNumber_OnComplete(
        2,
        [this](bool finished) {
            // A callback with false leaves the overlay up, and the timer below removes it instead.
            if (finished)
                platform::ProgressOverlay::hide(view(), true);
        },
        this);
    // Runs whether or not the download has already hidden the overlay.
    platform::performAfter(this, kIndicatorLimitMs, [this] { hideProgress(); });
}

void FirstViewController::hideProgress() {
    platform::ProgressOverlay::hide(view(), true);
}

void FirstViewController::readQuranBtn_Action() {
    auto *reader = new ReadControllerTarvel;
    reader->pageNumber = 1;
    navigationController()->pushViewController(reader, true);
}

void FirstViewController::progressBtn_Action() {
    // A plan counts as existing only when "alreadyScheduled" holds exactly the text "786". Any
    // other text, or no entry at all, opens the scheduler.
    const bool planExists =
        platform::Preferences::standard().string(QStringLiteral("alreadyScheduled")) == QLatin1String("786");
    platform::ViewController *next = planExists
                                         ? static_cast<platform::ViewController *>(new ProgressController)
                                         : new SchedulerController;
    navigationController()->pushViewController(next, true);
}
