/*
 * Sets a day plan: a unit (juz, hizb or page), a number of days on one slider and an amount of
 * that unit on another, with a start date taken from the picker or from today. Choosing a unit
 * resets the amount slider's range and captions, and readSliders turns both sliders into whole
 * numbers, shows them and keeps them for a start. A start stores the start date, duration, target,
 * unit word and list of days in the preferences. With today chosen it also opens the reader for
 * the unit; otherwise it stays on this screen. The grid button opens the completion screen once
 * "schedularset" holds "1".
 */
#include "plan/scheduleviewcontroller.h"

#include "menus/ViewController.h"
#include "plan/DaySchedule.h"
#include "plan/PlanLook.h"
#include "plan/workcompletioncontroller.h"
#include "platform/Alert.h"
#include "platform/Clock.h"
#include "platform/Gestures.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "store/DataManagerHey.h"
#include "ui_scheduleviewcontroller.h"

#include <QEvent>

namespace {

QString dateForLog(const QDateTime &date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

// Paints the named image, tiled through the Window brush. autoFillBackground is needed before a
// plain QWidget paints it.
void setPattern(QWidget *view, const QString &image) {
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Window, QBrush(platform::Image::named(image)));
    view->setPalette(palette);
    view->setAutoFillBackground(true);
}

} // namespace

scheduleviewcontroller::scheduleviewcontroller(QWidget *parent) : platform::ViewController(parent) {}

// Only the form object is deleted; its widgets are children of this view.
scheduleviewcontroller::~scheduleviewcontroller() {
    delete ui;
}

void scheduleviewcontroller::loadView() {
    ui = new Ui::scheduleviewcontroller;
    ui->setupUi(this);
    plan::look::styleHeaderBar(ui->topview, ui->backButton, ui->titleLabel);
    for (QPushButton *button : {ui->juz, ui->hizb, ui->page, ui->todayButton})
        plan::look::keepTouchSize(button);
    plan::look::styleFilledButton(ui->startButton);
    plan::look::styleOutlinedButton(ui->gridButton);

    connect(ui->juz, &QPushButton::clicked, this, &scheduleviewcontroller::juzpresed);
    connect(ui->hizb, &QPushButton::clicked, this, &scheduleviewcontroller::hizbpressed);
    connect(ui->page, &QPushButton::clicked, this, &scheduleviewcontroller::pagepressed);
    connect(ui->dayslider, &platform::Slider::userChangedValue, this,
            &scheduleviewcontroller::dayslidermethod);
    connect(ui->categoryslider, &platform::Slider::userChangedValue, this,
            &scheduleviewcontroller::categoryslidermethod);
    connect(ui->todayButton, &QPushButton::clicked, this, &scheduleviewcontroller::todaybuttonpressed);
    connect(ui->backButton, &QPushButton::clicked, this, &scheduleviewcontroller::backpressed);
    connect(ui->gridButton, &QPushButton::clicked, this, &scheduleviewcontroller::scheduletapped);
    connect(ui->startButton, &QPushButton::clicked, this, &scheduleviewcontroller::startreadingtapped);
}

void scheduleviewcontroller::viewDidLoad() {
    // Empties test so that no days from an earlier plan stay.
    test.clear();

    // The bar image sits behind the header's controls. The event filter keeps it the header's size
    // on each resize.
    m_bar = new platform::ImageView(ui->topview);
    m_bar->setImageNamed(QStringLiteral("BAR1.png"));
    m_bar->setGeometry(ui->topview->rect());
    m_bar->lower();
    ui->topview->installEventFilter(this);

    setPattern(ui->mainview, QStringLiteral("index-bg.png"));
    // A window shorter than the panel and buttons lets them scroll under the header; the mouse
    // wheel moves them, since a drag belongs to the sliders and the date wheels.
    platform::scrollWhenShort(ui->mainview);

    // These are the unit words that storePlanDays writes under "type".
    hizbword = QStringLiteral("Hizb");
    pageword = QStringLiteral("Page");
    juzzword = QStringLiteral("Juzz");
    todaypressed = false;
    current = platform::Clock::now();

    // The day slider spans the dayschedule limits and starts at the minimum. The amount slider
    // gets its maximum only when a unit is chosen.
    ui->dayslider->setMinimumValue(dayschedule::kMinimumDays);
    ui->dayslider->setMaximumValue(dayschedule::kMaximumDays);
    ui->dayslider->setValue(dayschedule::kMinimumDays);
    ui->mindaylabel->setText(QString::number(dayschedule::kMinimumDays));
    ui->categoryslider->setMinimumValue(1);
    ui->categoryslider->setValue(1);

    // click() runs juzpresed through the signal, so the screen opens on juz with its range,
    // caption and labels already set.
    ui->juz->click();

    ui->datepicker->setDate(current);
}

bool scheduleviewcontroller::eventFilter(QObject *watched, QEvent *event) {
    // Only resizes of the header are acted on. The event is still passed on to the base filter.
    if (m_bar && watched == ui->topview && event->type() == QEvent::Resize)
        m_bar->setGeometry(ui->topview->rect());
    return platform::ViewController::eventFilter(watched, event);
}

// ---- units and sliders

void scheduleviewcontroller::chooseUnit(int unit) {
    // The int is cast without a check; the three handlers here pass only the three unit values.
    const auto which = dayschedule::Unit(unit);
    const dayschedule::UnitInfo info = dayschedule::unitInfo(which);
    ui->categoryslider->setMinimumValue(1);
    // The slider keeps its value within the new range, so the amount a start stores does too.
    ui->categoryslider->setMaximumValue(info.maximum);
    ui->categorylabel->setText(info.caption);
    ui->maxcategorylabel->setText(QString::number(info.maximum));
    // Exactly one flag is set, and the buttons' checked states follow the flags.
    juztapped = which == dayschedule::Unit::Juz;
    hizbtapped = which == dayschedule::Unit::Hizb;
    pagetapped = which == dayschedule::Unit::Page;
    ui->juz->setChecked(juztapped);
    ui->hizb->setChecked(hizbtapped);
    ui->page->setChecked(pagetapped);
    readSliders();
}

void scheduleviewcontroller::juzpresed() {
    chooseUnit(int(dayschedule::Unit::Juz));
}

void scheduleviewcontroller::hizbpressed() {
    chooseUnit(int(dayschedule::Unit::Hizb));
}

void scheduleviewcontroller::pagepressed() {
    chooseUnit(int(dayschedule::Unit::Page));
}

void scheduleviewcontroller::readSliders() {
    // wholeValue turns each slider's position within its range into the whole number that is shown
    // and that a start stores.
    dayvalue = dayschedule::wholeValue(ui->dayslider->value(), int(ui->dayslider->minimumValue()),
                                       int(ui->dayslider->maximumValue()));
    workvalue = dayschedule::wholeValue(ui->categoryslider->value(), int(ui->categoryslider->minimumValue()),
                                        int(ui->categoryslider->maximumValue()));
    ui->mindaylabel->setText(QString::number(dayvalue));
    ui->midcategorylabel->setText(QString::number(workvalue));
}

void scheduleviewcontroller::dayslidermethod() {
    readSliders();
}

void scheduleviewcontroller::categoryslidermethod() {
    // Tracking is switched on from the first change the user makes.
    ui->categoryslider->setTracking(true);
    readSliders();
}

void scheduleviewcontroller::todaybuttonpressed() {
    // Only viewDidLoad clears this flag, so it stays set until the screen is loaded again.
    todaypressed = true;
    ui->todayButton->setChecked(true);
}

void scheduleviewcontroller::backpressed() {
    // Back goes to the navigation root, not one screen back.
    if (navigationController())
        navigationController()->popToRootViewControllerAnimated(true);
}

// ---- start

void scheduleviewcontroller::storePlanDays(const QDateTime &start) {
    // Stores the unit word and works out newdate as dayvalue days after the start, for the log.
    // The plan's days are kept both in test and under "Alldates".
    platform::Preferences &defaults = platform::Preferences::standard();
    defaults.setString(QStringLiteral("type"), pagetapped ? pageword : juztapped ? juzzword : hizbword);
    newdate = DataManagerHey::DataManagerSharedInstance()
                  ->DateWithAddingYears_WithMonths_WithWeeks_WithDays_To_Date(0, 0, 0, int(dayvalue), start);
    test = dayschedule::planDays(start, dayvalue);
    platform::log(dateForLog(newdate));
    QVariantList dates;
    for (const QDateTime &day : std::as_const(test))
        dates << day;
    defaults.setArray(QStringLiteral("Alldates"), dates);
}

void scheduleviewcontroller::startreadingtapped() {
    // What the sliders show now, whether or not they were moved on this visit.
    readSliders();
    platform::Preferences &defaults = platform::Preferences::standard();
    // With today chosen, the values are stored as strings and a reader opens. With a picked date
    // they are stored as integers and the screen stays.
    if (todaypressed) {
        defaults.setDate(QStringLiteral("schedularDate"), current);
        defaults.setString(QStringLiteral("Duration"), QString::number(dayvalue));
        defaults.setString(QStringLiteral("target"), QString::number(workvalue));
        defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
        storePlanDays(current);
        // The page unit goes through readquran; juz and hizb push their own readers.
        if (pagetapped)
            readquran();
        else if (navigationController())
            navigationController()->pushViewController(
                juztapped ? static_cast<platform::ViewController *>(new juzzcontroller) : new hizbcontroller,
                true);
        return;
    }
    const QDateTime start = ui->datepicker->date();
    defaults.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
    defaults.setDate(QStringLiteral("schedularDate"), start);
    defaults.setInteger(QStringLiteral("Duration"), dayvalue);
    defaults.setInteger(QStringLiteral("target"), workvalue);
    storePlanDays(start);
}

// Writes "Alldates" again from test and logs the first day, if there is one, before opening the
// main view controller.
void scheduleviewcontroller::readquran() {
    QVariantList dates;
    for (const QDateTime &day : std::as_const(test))
        dates << day;
    platform::Preferences::standard().setArray(QStringLiteral("Alldates"), dates);
    if (!test.isEmpty())
        platform::log(dateForLog(test.first()));
    if (navigationController())
        navigationController()->pushViewController(new ::ViewController, true);
}

void scheduleviewcontroller::scheduletapped() {
    // A plan counts as set only when "schedularset" is exactly "1", the string both start paths
    // write.
    if (platform::Preferences::standard().string(QStringLiteral("schedularset")) == QLatin1String("1")) {
        if (navigationController())
            navigationController()->pushViewController(new workcompletioncontroller, true);
        return;
    }
    platform::Alert::show(QStringLiteral("Message"), QStringLiteral("No schedule is set yet"),
                          QStringLiteral("OK"), this);
}
