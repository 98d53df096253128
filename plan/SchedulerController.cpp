/*
 * Sets up a reading plan on one screen: four category tabs each show their own controls, and
 * changes to a picker row, the dates or the pages field are worked into the result label by the
 * plan helpers, against the pages, hizb and juz still left. loadView builds and wires the
 * controls, and viewDidLoad then fills them: from the stored plan when the screen was opened with
 * the reschedule marker, and from defaults otherwise. The result panel slides up under the pages
 * field or down to the window's foot, and a resize keeps it in place. Starting stores the
 * category, the result and the category's own setting, then pushes the page reader. A separate
 * panel schedules the daily reminder.
 */
#include "plan/SchedulerController.h"

#include "app/AppDelegate.h"
#include "plan/HizbPageThresholds.h"
#include "plan/PlanLook.h"
#include "plan/PlanMath.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Gestures.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "reader/ReadControllerTarvel.h"
#include "ui_SchedulerController.h"

#include <algorithm>

#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The three types together (1 | 2 | 4), as asked for when registering. The single bits below are
// tested against what the user allows.
constexpr int kNotificationTypes = 7; // badge 1, sound 2, alert 4
constexpr int kBadgeType = 1;
constexpr int kSoundType = 2;
constexpr int kAlertType = 4;
// The picker row used when no stored row applies. Rows hold the texts from "1" up, so row 2 shows
// "3".
constexpr int kDefaultRow = 2;
// How long the result panel takes to slide up or down.
constexpr double kPanelSeconds = 0.4;

const QString kAccent = QStringLiteral("rgb(25, 153, 140)");
const QString kUnselectedTab = QStringLiteral("rgb(173, 178, 179)");

// Buttons carry their category or calendar choice in a dynamic "tag" property. A null sender, or
// one without that property, gives 0.
int tagOf(const QObject *sender) {
    return sender ? sender->property("tag").toInt() : 0;
}

// The chosen calendar button is filled with the accent and lettered in white. The other is white
// with accent text, and both keep an accent border.
QString calendarButtonStyle(bool selected) {
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 3px; padding: 6px;"
                          " background-color: %2; color: %3; font-size: %4px; }")
        .arg(kAccent, selected ? kAccent : QStringLiteral("white"),
             selected ? QStringLiteral("white") : kAccent)
        .arg(platform::look::kButtonSize);
}

// A category tab: its text black when chosen and grey otherwise, with the accent under the
// chosen one so that it shows at a glance.
QString tabStyle(bool selected) {
    // The two-string arg fills %1 and %2 together. Each later arg takes the lowest marker still
    // left: the size first, then the weight.
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                          " border-bottom: 3px solid %2; font-size: %3px; font-weight: %4; }")
        .arg(selected ? QStringLiteral("black") : kUnselectedTab,
             selected ? kAccent : QStringLiteral("transparent"))
        .arg(platform::look::kButtonSize)
        .arg(selected ? QStringLiteral("bold") : QStringLiteral("normal"));
}

// The screen's ground, its panels and lists in the application's colours.
QString screenStyle() {
    namespace pl = platform::look;
    // The rules pick widgets by object name, so renaming one in the interface file drops its
    // style.
    const pl::Palette &c = pl::palette();
    // The first arg fills %1 to %5 with five colours, each used more than once. Every later arg
    // takes the lowest marker left, so the order of the calls must follow %6 to %11.
    return QStringLiteral(
               "QWidget#SchedulerController { background-color: %1; }"
               " QWidget#SchedulerController QLabel { color: %2; }"
               " QWidget#topActionBar_outlet { background-color: %3; border-bottom: 1px solid %4; }"
               " QScrollArea#scrollView_outlet, QWidget#schedulingContentView_outlet { background: "
               "transparent; }"
               " QWidget#timeInformationView_outlet { background-color: %3; border-top: 1px solid %4; }"
               " QWidget#setReminderView_outlet { background-color: %5; }"
               " QWidget#reminderBox { background-color: %3; border-radius: %6px; }"
               " QFrame#seperaterLine_outlet { background-color: %4; }"
               " QLabel#daysToFinishLbl_outlet { color: %7; }"
               " QLineEdit { background-color: %3; color: %2; border: 1px solid %4; border-radius: %6px;"
               " padding: 0px 12px; font-size: %8px; min-height: %9px; }"
               " QListWidget { background-color: %3; color: %2; border: 1px solid %4; border-radius: %6px;"
               " font-size: %8px; outline: none; }"
               " QListWidget::item { min-height: %10px; border-bottom: 1px solid %4; }"
               " QListWidget::item:selected { background-color: %11; color: white; }")
        .arg(platform::look::sheetColor(c.background), platform::look::sheetColor(c.ink),
             platform::look::sheetColor(c.surface), platform::look::sheetColor(c.hairline),
             platform::look::sheetColor(c.dim))
        .arg(pl::kCornerRadius)
        .arg(platform::look::sheetColor(c.bar))
        .arg(pl::kBodySize)
        .arg(pl::kTouchTarget)
        .arg(pl::kRowHeight)
        .arg(platform::look::sheetColor(c.accent));
}

// Log text in UTC with a fixed +0000 suffix, whatever the local zone.
QString dateForLog(const QDateTime &date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
}

} // namespace

// Builds no controls itself: ui stays null until loadView runs.
SchedulerController::SchedulerController(QWidget *parent) : platform::ViewController(parent) {}

// Only the form object is deleted here; the widgets setupUi made are children of this view and go
// with it.
SchedulerController::~SchedulerController() {
    delete ui;
}

// Forwards to the plan helper so that callers can reach the page-to-hizb lookup through this
// class.
int SchedulerController::GetHizbFromPAge(int page) {
    return plan::GetHizbFromPAge(page);
}

// A reschedule is an open with fromReschedule set to plan::ScheduleMarker. Any other value, the
// default 0 included, means a fresh plan.
bool SchedulerController::isReschedule() const {
    return fromReschedule == plan::ScheduleMarker;
}

// Creates the form and wires the signals. viewDidLoad and every handler rely on the controls made
// here.
void SchedulerController::loadView() {
    ui = new Ui::SchedulerController;
    ui->setupUi(this);
    dressUp();
    // The reminder panel starts hidden and opens only through the reminder button.
    ui->setReminderView_outlet->hide();
    // The interface file makes the floating panels before the laid-out controls, which would
    // then lie over them and take their clicks: the result panel goes above the controls and
    // the reminder panel above everything.
    ui->timeInformationView_outlet->raise();
    ui->setReminderView_outlet->raise();

    connect(ui->backBtn, &QPushButton::clicked, this, &SchedulerController::backBtn_Action);
    // Each tab passes itself to the handler, which reads its tag. The calendar and reminder
    // buttons below are wired the same way.
    for (QPushButton *tab : {ui->datesTab, ui->juzTab, ui->hizbTab, ui->pagesTab})
        connect(tab, &QPushButton::clicked, this, [this, tab] { ScheduleType_Action(tab); });
    for (QPushButton *button : {ui->georgianBtn_outlet, ui->hijriBtn_outlet})
        connect(button, &QPushButton::clicked, this, [this, button] { calenderTypeBtn_Action(button); });
    // Both pickers share one handler, which reads both dates again on each change.
    connect(ui->startDatePicker_outlet, &platform::DatePicker::valueChanged, this,
            &SchedulerController::DatePickerValueChaged_Action);
    connect(ui->endDatePicker_outlet, &platform::DatePicker::valueChanged, this,
            &SchedulerController::DatePickerValueChaged_Action);
    // The pages field is checked only on Return or when the keyboard is put away, not on each
    // keystroke.
    connect(ui->numberOfPagesField_outlet, &QLineEdit::returnPressed, this,
            &SchedulerController::PagesFiledValueChnaged_Action);
    connect(ui->startReadingBtn, &QPushButton::clicked, this, &SchedulerController::startReadingBtn_Action);
    connect(ui->readingReminderBtn, &QPushButton::clicked, this,
            &SchedulerController::readingReminderBtn_Action);
    for (QPushButton *button : {ui->reminderSetBtn, ui->reminderCloseBtn})
        connect(button, &QPushButton::clicked, this, [this, button] { reminderBtn_Action(button); });

    // Both pickers show whichever rows the category in front has put into pickerArray1.
    for (platform::PickerView *picker : {ui->juzPicker_outlet, ui->hizbPicker_outlet}) {
        // The lambdas read pickerArray1 when they are called, so a picker sees new rows only after
        // loadRows refills the list and reloads it. value() gives an empty string for a row past
        // the end.
        picker->setDataSource([this] { return int(pickerArray1.size()); },
                              [this](int row) { return pickerArray1.value(row); });
        // The second argument, the component, is ignored.
        connect(picker, &platform::PickerView::didSelectRow, this,
                [this](int row, int) { pickerView_didSelectRow(row); });
    }
}

void SchedulerController::dressUp() {
    // WA_StyledBackground lets plain QWidgets paint the background rules of the style sheet, which
    // they otherwise ignore.
    for (QWidget *panel : {static_cast<QWidget *>(this), ui->topActionBar_outlet,
                           ui->timeInformationView_outlet, ui->setReminderView_outlet, ui->reminderBox})
        panel->setAttribute(Qt::WA_StyledBackground);
    // One sheet set on the screen reaches every child through the object-name selectors in
    // screenStyle.
    setStyleSheet(screenStyle());
    plan::look::styleHeaderBar(ui->titleBar, ui->backBtn, ui->titleLabel);
    ui->topActionBar_outlet->layout()->setContentsMargins(platform::look::kMargin / 2, 0,
                                                          platform::look::kMargin / 2, 0);
    for (QPushButton *tab : {ui->datesTab, ui->juzTab, ui->hizbTab, ui->pagesTab})
        plan::look::keepTouchSize(tab);
    for (QPushButton *button : {ui->georgianBtn_outlet, ui->hijriBtn_outlet})
        plan::look::keepTouchSize(button);
    plan::look::styleFilledButton(ui->startReadingBtn);
    plan::look::styleOutlinedButton(ui->readingReminderBtn);
    plan::look::styleFilledButton(ui->reminderSetBtn);
    plan::look::styleOutlinedButton(ui->reminderCloseBtn);
    ui->reminderHeading->setFont(platform::look::font(platform::look::kBodySize, true));
    ui->reminderHeading->setWordWrap(true);
    ui->reminderTimeLbl_outlet->setFont(platform::look::font(platform::look::kBodySize, true));
    ui->lastheadingLabel_outlet->setFont(platform::look::font(platform::look::kBodySize));
    for (QLabel *caption :
         {ui->startDateLabel, ui->endDateLabel, ui->juzLabel, ui->hizbLabel, ui->pagesLabel})
        caption->setFont(platform::look::font(platform::look::kBodySize, true));
    // Five rows in sight: the lists scroll under the finger to the others.
    for (platform::PickerView *picker : {ui->juzPicker_outlet, ui->hizbPicker_outlet}) {
        picker->setFixedHeight(5 * platform::look::kRowHeight + 2);
        picker->setFocusPolicy(Qt::NoFocus);
    }
    // The content scrolls as a phone's does when it is taller than the room it has; a tap on
    // its ground puts the keyboard away like a tap anywhere else.
    auto *drag = new platform::DragScroller(ui->scrollView_outlet);
    connect(drag, &platform::DragScroller::tapped, this, &SchedulerController::dismissKeyboard);
}

// Reads fromReschedule, so a caller must set it before the view loads.
void SchedulerController::viewDidLoad() {
    platform::Preferences &defaults = platform::Preferences::standard();

    // The content view is given at least the size the first view asks for, before any category is
    // shown.
    ui->schedulingContentView_outlet->setMinimumSize(ui->view1->minimumSizeHint());

    // Neither date can go before now, and both start at now, so a fresh plan opens with the start
    // equal to the end.
    const QDateTime now = platform::Clock::now();
    for (platform::DatePicker *picker : {ui->startDatePicker_outlet, ui->endDatePicker_outlet}) {
        picker->setMinimumDate(now);
        picker->setDate(now);
    }

    // A fresh plan keeps the value-initialised amounts. A reschedule counts what is left from the
    // stored plan page.
    const plan::RemainingAmounts remaining =
        isReschedule() ? plan::remainingAt(plan::storedPlanPage(defaults)) : plan::RemainingAmounts{};
    RemainingPages = remaining.pages;
    RemainingHizb = remaining.hizb;
    RemainingJuz = remaining.juz;

    // Reset before any category is chosen: no category, the default row, no picker rows and the
    // Gregorian calendar (tag 1).
    currentSclectedOption = 0;
    selectedalue = kDefaultRow;
    pickerArray1.clear();
    SetCalenderType(1);

    if (isReschedule()) {
        // Checked before it is narrowed, so that no number beyond 32 bits wraps round to a category.
        const qint64 stored = defaults.integer(QStringLiteral("catSelected"));
        int category = plan::DatesCategory;
        // A stored number outside the plan categories falls back to the date plan and is logged as
        // its raw stored text.
        if (plan::isPlanCategory(stored))
            category = int(stored);
        else
            platform::log(
                QStringLiteral("Stored plan category \"%1\" is not one of 1 to 4; showing the date plan")
                    .arg(defaults.string(QStringLiteral("catSelected"))));
        // The same three calls, in the same order, as a tab press, so a reschedule opens on the
        // stored category with its stored setting.
        SetTopActionBar(category);
        SetContentViewr(category);
        loadValuesInArrayAndCallDelegate(category);
        // Set after loadValuesInArrayAndCallDelegate, which may have worked out a fresh result, so
        // that the label shows the stored result and reminder time instead.
        ui->daysToFinishLbl_outlet->setText(defaults.string(QStringLiteral("daysToFinish")));
        ui->reminderTimeLbl_outlet->setText(defaults.string(QStringLiteral("reminderTime")));
    } else {
        // A fresh plan opens on the date tab without loading rows or moving the panel.
        SetTopActionBar(plan::DatesCategory);
        SetContentViewr(plan::DatesCategory);
    }
}

// ---- categories

void SchedulerController::SetTopActionBar(int category) {
    // currentSclectedOption picks the formula that CalculatePages asks plan::planResult for. The
    // result is reset to 0 and the pages field is cleared, so no figure from the last category
    // stays.
    currentSclectedOption = category;
    ui->daysToFinishLbl_outlet->setText(QStringLiteral("0"));
    ui->numberOfPagesField_outlet->clear();
    // Tabs are found among the bar's buttons by tag. A button tagged outside 1 to 4 is left alone.
    const auto tabs = ui->topActionBar_outlet->findChildren<QAbstractButton *>();
    for (QAbstractButton *tab : tabs) {
        const int tag = tagOf(tab);
        if (tag < 1 || tag > 4)
            continue;
        const bool selected = tag == category;
        tab->setStyleSheet(tabStyle(selected));
        // TopBarSelected changes only when a tab matches. A category with no tab leaves the last
        // chosen one in place, and that is the one a start stores.
        if (selected)
            TopBarSelected = category;
    }
    // The date plan's result is pages a day; the other categories give days.
    ui->lastheadingLabel_outlet->setText(category == plan::DatesCategory ? QStringLiteral("Pages Per Day.")
                                                                         : QStringLiteral("Days to Finish"));
}

void SchedulerController::SetContentViewr(int category) {
    // Any number outside the plan categories changes nothing.
    if (!plan::isPlanCategory(category))
        return;
    const QList<QWidget *> views{ui->view1, ui->view2, ui->view3, ui->view4};
    // view1 to view4 stand for categories 1 to 4, and only the matching view stays visible.
    for (int n = 0; n < views.size(); ++n)
        views[n]->setVisible(n + 1 == category);
    // The line under the controls follows the category's controls, so that the result panel
    // moved up to it lies right under them. A window too short for them all keeps the panel's
    // room and lets the controls scroll above it.
    const QMargins margins = ui->schedulingContentView_outlet->layout()->contentsMargins();
    // For example, a view hinting 300 px high with 10 px margins above and below gives 320.
    const int controls = views[category - 1]->minimumSizeHint().height() + margins.top() + margins.bottom();
    ui->scrollView_outlet->setMaximumHeight(controls);
    // The floor is one row, or the whole controls when they are shorter, so a short window still
    // shows at least that much.
    ui->scrollView_outlet->setMinimumHeight(std::min(controls, platform::look::kRowHeight));
}

// Fills in the category's controls and its first result and moves the panel: down for the dates,
// juz and hizb, and up for pages.
void SchedulerController::loadValuesInArrayAndCallDelegate(int category) {
    platform::Preferences &defaults = platform::Preferences::standard();
    const auto loadRows = [&](int rows, platform::PickerView *picker, const QString &key,
                              bool startAtDefault) {
        // Rows are the texts "1" to rows. The picker is reloaded before a row is selected, so that
        // the row exists.
        pickerArray1.clear();
        for (int n = 1; n <= rows; ++n)
            pickerArray1.append(QString::number(n));
        picker->reloadAllComponents();
        // A reschedule restores the stored row, and a fresh plan starts at kDefaultRow. With 10
        // juz rows, a stored 10 or -1 is out of range and becomes row 2.
        qint64 row = isReschedule() ? defaults.integer(key) : kDefaultRow;
        if (row < 0 || row >= pickerArray1.size()) {
            // Only a damaged store holds such a row; the picker shows the usual one instead.
            platform::log(
                QStringLiteral("Stored \"%1\" row \"%2\" is outside the picker's %3 rows; using row %4")
                    .arg(key, defaults.string(key))
                    .arg(rows)
                    .arg(kDefaultRow));
            row = kDefaultRow;
        }
        if (startAtDefault)
            picker->selectRow(kDefaultRow, 0, true);
        // selectedalue keeps the row, not its number: row 2 stores 2, but the result is worked out
        // from 3.
        picker->selectRow(int(row), 0, true);
        selectedalue = int(row);
        CalculatePages(pickerArray1.at(row).toInt());
        // The panel goes down for the picker categories.
        MoveSchedulerDown();
    };

    switch (category) {
    case plan::DatesCategory:
        // Stored dates come back only when the stored plan was itself a date plan. An invalid
        // stored date leaves its picker at now.
        if (isReschedule() && defaults.integer(QStringLiteral("catSelected")) == plan::DatesCategory) {
            const QDateTime start = defaults.date(QStringLiteral("startDate"));
            const QDateTime end = defaults.date(QStringLiteral("endDate"));
            if (start.isValid())
                ui->startDatePicker_outlet->setDate(start);
            if (end.isValid())
                ui->endDatePicker_outlet->setDate(end);
        }
        MoveSchedulerDown();
        break;
    case plan::JuzCategory:
        loadRows(10, ui->juzPicker_outlet, QStringLiteral("juzIndex"), false);
        break;
    case plan::HizbCategory:
        loadRows(20, ui->hizbPicker_outlet, QStringLiteral("HizbIndex"), true);
        break;
    case plan::PagesCategory:
        // The pages category moves the panel up under its field. A stored pages value is put back
        // in the field, but no result is worked out from it until Return or dismissKeyboard.
        MoveSchedulerUp();
        if (isReschedule())
            ui->numberOfPagesField_outlet->setText(defaults.string(QStringLiteral("pageIndex")));
        break;
    default:
        MoveSchedulerDown();
        break;
    }
}

void SchedulerController::ScheduleType_Action(QObject *sender) {
    // Only the focus is cleared here, unlike dismissKeyboard, so the old pages text is neither
    // checked nor alerted about on the way to another tab.
    ui->numberOfPagesField_outlet->clearFocus();
    const int category = tagOf(sender);
    SetTopActionBar(category);
    SetContentViewr(category);
    loadValuesInArrayAndCallDelegate(category);
}

void SchedulerController::CalculatePages(qint64 amount) {
    const plan::RemainingAmounts remaining{RemainingPages, RemainingHizb, RemainingJuz};
    // An empty optional blanks the label rather than showing 0.
    const std::optional<int> result = plan::planResult(currentSclectedOption, remaining, amount);
    ui->daysToFinishLbl_outlet->setText(result ? QString::number(*result) : QString());
}

void SchedulerController::pickerView_didSelectRow(int row) {
    // Logged before the range check, so a row past pickerArray1 shows in the log but changes
    // nothing.
    platform::log(QStringLiteral("The Current Selected Value is :: %1").arg(row));
    if (row < 0 || row >= pickerArray1.size())
        return;
    selectedalue = row;
    CalculatePages(pickerArray1.at(row).toInt());
}

// ---- pages per day

bool SchedulerController::checkPagesField() {
    // The text is read through Preferences::leadingInteger and must pass plan::isValidPagesPerDay
    // against the pages left. A failure alerts and sets the result to 0; a pass works out the
    // result. The return value says which, and a start relies on it.
    const qint64 pages = platform::Preferences::leadingInteger(ui->numberOfPagesField_outlet->text());
    if (!plan::isValidPagesPerDay(pages, RemainingPages)) {
        showPagesAlert();
        return false;
    }
    CalculatePages(pages);
    return true;
}

void SchedulerController::showPagesAlert() {
    // The message names the range, e.g. "from 1 to 120" when 120 pages are left.
    platform::Alert::show(QStringLiteral("Quran"),
                          QStringLiteral("Please choose pages from 1 to %1.").arg(RemainingPages),
                          QStringLiteral("ok"), this);
    ui->daysToFinishLbl_outlet->setText(QStringLiteral("0"));
}

void SchedulerController::PagesFiledValueChnaged_Action() {
    checkPagesField();
}

void SchedulerController::dismissKeyboard() {
    // Acts only when the field has focus, so taps made while nothing is being typed do nothing.
    if (!ui->numberOfPagesField_outlet->hasFocus())
        return;
    ui->numberOfPagesField_outlet->clearFocus();
    PagesFiledValueChnaged_Action();
}

// A press on the screen's own ground puts the keyboard away before the usual handling.
void SchedulerController::mousePressEvent(QMouseEvent *event) {
    dismissKeyboard();
    platform::ViewController::mousePressEvent(event);
}

// ---- the result panel

QRect SchedulerController::panelFrame(bool up) {
    // The line's place is known only once the controls are laid out, which a screen that has
    // just loaded and is not yet shown has not been.
    if (layout())
        layout()->activate();
    // The panel keeps its x, width and height. Up puts its top on the separator line; down puts
    // its foot on the window's foot, so a 600 px window and a 120 px panel give y = 480.
    const QRect frame = ui->timeInformationView_outlet->geometry();
    const int y = up ? ui->seperaterLine_outlet->geometry().y() : height() - frame.height();
    return QRect(frame.x(), y, frame.width(), frame.height());
}

void SchedulerController::movePanel(bool up) {
    // m_panelUp keeps the target so that a resize can aim at it. m_panelMoving is cleared only in
    // the finish callback below.
    m_panelUp = up;
    m_panelMoving = true;
    // No touches while the panel moves, so that nothing is pressed where it is about to be.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    platform::Animation::animateFrame(ui->timeInformationView_outlet, panelFrame(up), kPanelSeconds, [this] {
        m_panelMoving = false;
        platform::log(QStringLiteral("Picker View is Presented!"));
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
}

void SchedulerController::MoveSchedulerDown() {
    movePanel(false);
}

void SchedulerController::MoveSchedulerUp() {
    movePanel(true);
}

void SchedulerController::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    // A resize can come before loadView, while ui is still null.
    if (!ui)
        return;
    QWidget *panel = ui->timeInformationView_outlet;
    // The panel takes the full width first, because panelFrame keeps its x and width.
    panel->setGeometry(0, panel->y(), width(), panel->height());
    if (m_panelMoving)
        movePanel(m_panelUp); // on to where the panel now belongs, not where it was going
    else
        panel->setGeometry(panelFrame(m_panelUp));
    // An open reminder panel goes on covering the whole screen.
    if (ui->setReminderView_outlet->isVisible())
        ui->setReminderView_outlet->setGeometry(rect());
}

// ---- dates

void SchedulerController::SetCalenderType(int tag) {
    // Tag 1 is Gregorian. Any other tag, 0 included, gives the Islamic civil calendar, and both
    // pickers always share one calendar.
    const bool gregorian = tag == 1;
    ui->georgianBtn_outlet->setStyleSheet(calendarButtonStyle(gregorian));
    ui->hijriBtn_outlet->setStyleSheet(calendarButtonStyle(!gregorian));
    const QCalendar calendar(gregorian ? QCalendar::System::Gregorian : QCalendar::System::IslamicCivil);
    ui->startDatePicker_outlet->setCalendar(calendar);
    ui->endDatePicker_outlet->setCalendar(calendar);
}

void SchedulerController::calenderTypeBtn_Action(QObject *sender) {
    SetCalenderType(tagOf(sender));
}

bool SchedulerController::pickerDateIsSmallerThanCurrent(const QDateTime &date) {
    const QDateTime now = platform::Clock::now();
    // Whole minutes, truncated toward zero: 90 seconds ahead gives 1, and 30 seconds behind gives
    // 0, which is logged as equal.
    const qint64 minutes = now.secsTo(date) / 60;
    if (minutes < 0)
        platform::log(QStringLiteral("selected date is smaller than current date"));
    else if (minutes > 0)
        platform::log(QStringLiteral("selected date is greater than current date"));
    else
        platform::log(QStringLiteral("both dates are equal"));
    // The answer comes from plan::isMinuteBefore against the same now. The minute count above only
    // picks the log line.
    return plan::isMinuteBefore(date, now);
}

void SchedulerController::DatePickerValueChaged_Action() {
    const QDateTime start = ui->startDatePicker_outlet->date();
    const QDateTime end = ui->endDatePicker_outlet->date();
    // Only one date is pulled back to now per call, the start before the end, and the handler then
    // stops without a result.
    if (pickerDateIsSmallerThanCurrent(start)) {
        ui->startDatePicker_outlet->setDate(platform::Clock::now());
        return;
    }
    if (pickerDateIsSmallerThanCurrent(end)) {
        ui->endDatePicker_outlet->setDate(platform::Clock::now());
        return;
    }

    // plan::planForDates decides from both dates and the pages left. Only Planned gives a result;
    // TooLong alerts, and the other two outcomes set 0.
    const plan::DatePlan datePlan = plan::planForDates(start, end, RemainingPages);
    switch (datePlan.outcome) {
    case plan::DatePlan::Outcome::EndBeforeStart:
        platform::log(QStringLiteral("endingDate is less"));
        ui->daysToFinishLbl_outlet->setText(QStringLiteral("0"));
        return;
    case plan::DatePlan::Outcome::SameMoment:
        platform::log(QStringLiteral("Both dates are same"));
        ui->daysToFinishLbl_outlet->setText(QStringLiteral("0"));
        return;
    case plan::DatePlan::Outcome::TooLong:
    case plan::DatePlan::Outcome::Planned:
        break;
    }
    platform::log(QStringLiteral("startingDate is less"));
    // Logs one more than datePlan.days, e.g. 10 when days is 9.
    platform::log(QStringLiteral("Days Difference is :: %1").arg(datePlan.days + 1));
    if (datePlan.outcome == plan::DatePlan::Outcome::Planned) {
        ui->daysToFinishLbl_outlet->setText(QString::number(datePlan.pagesPerDay));
        return;
    }
    // A TooLong outcome ends with the alert and a result of 0.
    platform::Alert::show(QStringLiteral("Kalevo"),
                          QStringLiteral("Difference between dates should not be more than 604 days."),
                          QStringLiteral("Ok"), this);
    ui->daysToFinishLbl_outlet->setText(QStringLiteral("0"));
}

// ---- starting the plan

void SchedulerController::startReadingBtn_Action() {
    // The pages field may have been changed since its result was shown; what is stored must be
    // what the result was worked out from.
    if (TopBarSelected == plan::PagesCategory && !checkPagesField())
        return;

    // The amount is read back from the result label, so whatever the label shows, whether it came
    // from a picker, the dates or the field, is what gets checked and stored. A refusal leaves the
    // store untouched.
    const QString result = ui->daysToFinishLbl_outlet->text();
    const qint64 amount = platform::Preferences::leadingInteger(result);
    if (!plan::isStartableResult(amount)) {
        platform::Alert::show(QStringLiteral("Kalevo"), QStringLiteral("Please choose a valid input."),
                              QStringLiteral("ok"), this);
        return;
    }

    platform::Preferences &defaults = platform::Preferences::standard();
    // Every value is stored as a string. viewDidLoad reads the juz and hizb rows back as integers.
    defaults.setString(QStringLiteral("alreadyScheduled"), QString::number(plan::ScheduleMarker));
    defaults.setString(QStringLiteral("catSelected"), QString::number(TopBarSelected));
    defaults.setString(QStringLiteral("totDays"), QString::number(amount));
    defaults.setString(QStringLiteral("daysToFinish"), result);
    // Each category stores only its own setting. Settings kept from an earlier plan of another
    // category stay in the store.
    switch (TopBarSelected) {
    case plan::DatesCategory:
        defaults.setDate(QStringLiteral("startDate"), ui->startDatePicker_outlet->date());
        defaults.setDate(QStringLiteral("endDate"), ui->endDatePicker_outlet->date());
        break;
    case plan::JuzCategory:
        // The picker row is stored, not its number: row 2 is stored as "2" even though the plan
        // reads 3.
        defaults.setString(QStringLiteral("juzIndex"), QString::number(selectedalue));
        break;
    case plan::HizbCategory:
        defaults.setString(QStringLiteral("HizbIndex"), QString::number(selectedalue));
        break;
    case plan::PagesCategory:
        defaults.setString(QStringLiteral("pageIndex"), ui->numberOfPagesField_outlet->text());
        break;
    default:
        break;
    }

    auto *reader = new ReadControllerTarvel;
    // Progress is set to 1 only for a fresh plan; a reschedule leaves the stored progress as it
    // is.
    if (!isReschedule())
        defaults.setString(QStringLiteral("progress"), QStringLiteral("1"));
    // The page is read from the store after everything above has been written.
    reader->pageNumber = plan::storedPlanPage(defaults);
    reader->fromSchedule = plan::ScheduleMarker;
    // The interstitial is shown only when an app delegate exists; the push happens either way.
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->showPrimaryInterstitial();
    navigationController()->pushViewController(reader, true);
}

void SchedulerController::backBtn_Action() {
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// ---- the daily reminder

void SchedulerController::readingReminderBtn_Action() {
    // The first reminder falls on the plan's first day, at the time picked.
    ui->reminderDate_outlet->setDateTime(ui->startDatePicker_outlet->date().toLocalTime());
    // Sized to the whole screen and raised each time it opens, so it covers the result panel too.
    ui->setReminderView_outlet->setGeometry(rect());
    ui->setReminderView_outlet->show();
    ui->setReminderView_outlet->raise();
}

void SchedulerController::reminderBtn_Action(QObject *sender) {
    ui->setReminderView_outlet->hide();
    // Either button hides the panel, but only a sender tagged 2 goes on to schedule.
    if (tagOf(sender) != 2)
        return;
    const QDateTime picked = ui->reminderDate_outlet->dateTime();
    platform::log(QStringLiteral("Date is :: %1").arg(dateForLog(picked)));
    // The time is shown and stored only when a notification is pending afterwards.
    if (!Create_LocalNotification_For_Reading_Quran()) {
        platform::log(QStringLiteral("The reading reminder could not be scheduled; its time is not kept"));
        return;
    }
    // This text is kept under "reminderTime", and a reschedule shows it again.
    const QString text = plan::reminderTimeText(picked);
    ui->reminderTimeLbl_outlet->setText(text);
    platform::Preferences::standard().setString(QStringLiteral("reminderTime"), text);
}

// Cancels every pending notification first, so that only this reminder is left. The types are
// registered on each call before the allowed ones are read.
bool SchedulerController::Create_LocalNotification_For_Reading_Quran() {
    platform::LocalNotificationCenter *center = platform::LocalNotificationCenter::shared();
    center->cancelAllLocalNotifications();
    platform::Application::sharedApplication()->registerUserNotificationSettings(kNotificationTypes);

    setNotificationTypesAllowed();
    const QDateTime picked = ui->reminderDate_outlet->dateTime();
    if (m_anyTypeAllowed)
        platform::log(QStringLiteral("Date is = %1").arg(dateForLog(picked)));
    // A user who allows alerts and sounds but not badges gives 4 | 2 = 6.
    const int allowed = (m_alertAllowed ? kAlertType : 0) | (m_badgeAllowed ? kBadgeType : 0) |
                        (m_soundAllowed ? kSoundType : 0);
    center->scheduleLocalNotification(plan::readingReminder(picked, platform::Clock::now(), allowed));
    // Success means anything at all is pending after scheduling.
    return !center->scheduledLocalNotifications().isEmpty();
}

void SchedulerController::setNotificationTypesAllowed() {
    platform::log(QStringLiteral("-[SchedulerController setNotificationTypesAllowed]:"));
    // 0 means that no type is allowed.
    const int types = platform::LocalNotificationCenter::shared()->currentUserNotificationTypes();
    m_anyTypeAllowed = types != 0;
    // Each masked bit becomes a bool: any nonzero result is true.
    m_alertAllowed = types & kAlertType;
    m_badgeAllowed = types & kBadgeType;
    m_soundAllowed = types & kSoundType;
}
