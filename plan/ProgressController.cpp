/*
 * Shows a started plan's progress as juz, hizb, page and day figures with a bar, as either what
 * remains or what has been read. Each time the screen appears or a toggle is pressed, PlanMath
 * computes the figures afresh from the stored preferences. loadView builds, styles and wires the
 * form, and every later method uses the ui it creates. The three actions push a reader at the plan
 * page, the scheduler marked as rescheduling, or a fresh scheduler once "progress" is back at 1.
 */
#include "plan/ProgressController.h"

#include "plan/HizbPageThresholds.h"
#include "plan/PlanLook.h"
#include "plan/PlanMath.h"
#include "plan/SchedulerController.h"
#include "platform/Gestures.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "reader/ReadControllerTarvel.h"
#include "ui_ProgressController.h"

#include <algorithm>

namespace {

const QString kAccent = QStringLiteral("rgb(25, 153, 140)");

// The selected toggle is filled with the accent and has white text; the other is white with accent
// text, so the two toggles swap looks.
QString statsButtonStyle(bool selected) {
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 3px; padding: 6px;"
                          " background-color: %2; color: %3; font-size: %4px; }")
        .arg(kAccent, selected ? kAccent : QStringLiteral("white"),
             selected ? QStringLiteral("white") : kAccent)
        .arg(platform::look::kButtonSize);
}

// The sand ground, the figures on a card, the figures themselves large in the accent.
QString screenStyle() {
    namespace pl = platform::look;
    const pl::Palette &c = pl::palette();
    // Each chained arg replaces the lowest markers still left, so the calls must follow the order
    // %1 to %7.
    return QStringLiteral(
               "QWidget#ProgressController { background-color: %1; }"
               " QWidget#content QLabel { color: %2; font-size: %3px; }"
               " QWidget#figuresCard { background-color: %4; border: 1px solid %5; border-radius: %6px; }"
               " QLabel[figure=\"true\"] { font-size: 24px; font-weight: bold; color: %7; }")
        .arg(platform::look::sheetColor(c.background), platform::look::sheetColor(c.ink))
        .arg(pl::kBodySize)
        .arg(platform::look::sheetColor(c.surface), platform::look::sheetColor(c.hairline))
        .arg(pl::kCornerRadius)
        .arg(platform::look::sheetColor(c.accent));
}

} // namespace

ProgressController::ProgressController(QWidget *parent) : platform::ViewController(parent) {}

ProgressController::~ProgressController() {
    delete ui;
}

int ProgressController::GetHizbFromPAge(int page) {
    return plan::GetHizbFromPAge(page);
}

void ProgressController::loadView() {
    ui = new Ui::ProgressController;
    ui->setupUi(this);
    // Without this attribute a plain QWidget subclass would not paint the background its style
    // sheet asks for.
    setAttribute(Qt::WA_StyledBackground);
    ui->figuresCard->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(screenStyle());
    plan::look::styleHeaderBar(ui->topActionBar_outlet, ui->backBtn, ui->titleLabel);
    for (QPushButton *button : {ui->remainingBtn_outlet, ui->readBtn_outlet})
        plan::look::keepTouchSize(button);
    plan::look::styleFilledButton(ui->continueReadingBtn);
    plan::look::styleOutlinedButton(ui->reScheduleReadingBtn);
    plan::look::styleOutlinedButton(ui->startNewReadingBtn);
    plan::look::styleProgressBar(ui->progressBar_outlet, 10);
    for (QLabel *figure : {ui->daysLbl_outlet, ui->juzLbl_outlet, ui->hizbLbl_outlet, ui->pagesLbl_outlet})
        figure->setMinimumHeight(platform::look::kTouchTarget);
    // A window shorter than the figures and buttons lets them scroll under the header.
    new platform::DragScroller(platform::scrollWhenShort(ui->content));
    connect(ui->backBtn, &QPushButton::clicked, this, &ProgressController::backBtn_Action);
    // The lambda hands over the pressed button itself, so SetStatsType reads that button's "tag"
    // property.
    for (QPushButton *button : {ui->remainingBtn_outlet, ui->readBtn_outlet})
        connect(button, &QPushButton::clicked, this, [this, button] { StatsTypeBtn_Action(button); });
    connect(ui->continueReadingBtn, &QPushButton::clicked, this,
            &ProgressController::continueReadingBtn_Action);
    connect(ui->reScheduleReadingBtn, &QPushButton::clicked, this,
            &ProgressController::reScheduleReading_Action);
    connect(ui->startNewReadingBtn, &QPushButton::clicked, this, &ProgressController::startNewReading_Action);
}

void ProgressController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The screen always opens on the remaining figures, recomputed from preferences that the
    // reader or scheduler may have changed meanwhile.
    SetStatsType(1);
    ui->reminderTimeLbl_outlet->setText(
        platform::Preferences::standard().string(QStringLiteral("reminderTime")));
}

// Tag 1 selects the remaining figures; any other tag selects those already read.
void ProgressController::SetStatsType(int tag) {
    const bool remaining = tag == 1;
    ui->remainingBtn_outlet->setStyleSheet(statsButtonStyle(remaining));
    ui->readBtn_outlet->setStyleSheet(statsButtonStyle(!remaining));

    const plan::PlanState state = plan::PlanState::fromPreferences(platform::Preferences::standard());
    const plan::ProgressFigures figures =
        remaining ? plan::remainingFigures(state) : plan::readFigures(state);
    ui->juzLbl_outlet->setText(QString::number(figures.juz));
    ui->hizbLbl_outlet->setText(QString::number(figures.hizb));
    ui->pagesLbl_outlet->setText(QString::number(figures.pages));
    ui->daysLbl_outlet->setText(QString::number(figures.days));

    platform::log(QStringLiteral("Prgress is :: %1").arg(double(figures.share), 0, 'f', 6));
    QProgressBar *bar = ui->progressBar_outlet;
    // The 0 to 1 share is scaled to the bar's range. Example: page 1 of 604 remaining gives about
    // 0.998, which is 100 on a bar of 0 to 100.
    const int value = qRound(double(figures.share) * bar->maximum());
    // A value outside the range would be ignored and leave the bar showing the last plan page.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void ProgressController::StatsTypeBtn_Action(QObject *sender) {
    // With no sender the tag is 0, which shows the figures already read.
    SetStatsType(sender ? sender->property("tag").toInt() : 0);
}

void ProgressController::continueReadingBtn_Action() {
    auto *reader = new ReadControllerTarvel;
    // storedPlanPage bounds "progress" to 1..604, so the reader always gets a real page.
    reader->pageNumber = plan::storedPlanPage(platform::Preferences::standard());
    reader->fromSchedule = plan::ScheduleMarker;
    navigationController()->pushViewController(reader, true);
}

void ProgressController::reScheduleReading_Action() {
    auto *scheduler = new SchedulerController;
    scheduler->fromReschedule = plan::ScheduleMarker;
    navigationController()->pushViewController(scheduler, true);
}

void ProgressController::startNewReading_Action() {
    // The plan page goes back to 1 first, so the new plan counts from the start of the copy.
    platform::Preferences::standard().setString(QStringLiteral("progress"), QStringLiteral("1"));
    navigationController()->pushViewController(new SchedulerController, true);
}

void ProgressController::backBtn_Action() {
    // Back does nothing when the screen is not in a navigation stack.
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
