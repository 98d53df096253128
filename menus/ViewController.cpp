/*
 * Runs the main screen: a grid of surah buttons built by imagebuttongrid, and a settings panel
 * that slides in from the right edge. Tapping a surah shows a busy overlay and, after a short
 * delay, pushes a reader for it. The panel's buttons push the bookmark, application list, about
 * and plan screens, or open the store page or a post composer. The panel's place is kept in
 * m_panelPlace, which placePanel sets at once and movePanel sets only when its animation ends;
 * resizeEvent re-places the panel there, so it follows width changes.
 */
#include "menus/ViewController.h"

#include "menus/BookMarkViewController.h"
#include "menus/ImageButtonGrid.h"
#include "menus/ListViewController.h"
#include "menus/aboutuscontroller.h"
#include "plan/SchedulerController.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PostComposer.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "readers/ReadQuranController.h"
#include "store/DataManagerHey.h"
#include "ui_ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr double kPanelSeconds = 0.4;
constexpr int kOpenDelayMs = 100;
// Surah numbers, and so valid surah button tags, run from 1 to this.
constexpr int kSurahCount = 114;

// A surah button's tag is its number; 1 to 120 are the grid's own.
constexpr int kFirstButtonTag = 1;
constexpr int kLastButtonTag = 120;

} // namespace

ViewController::ViewController(QWidget *parent) : platform::ViewController(parent) {}

ViewController::~ViewController() {
    delete ui;
}

void ViewController::loadView() {
    ui = new Ui::ViewController;
    ui->setupUi(this);
    platform::Image::setButtonImage(ui->backBtn, QStringLiteral("index-back.png"));
    platform::Image::setButtonImage(ui->settingsBtn, QStringLiteral("index-settings.png"));
    platform::Image::setButtonImage(ui->exitBtn, QStringLiteral("panel-close.png"));
    platform::Image::setViewImage(ui->settingsBackground, QStringLiteral("panel-bg.png"));
    connect(ui->backBtn, &QPushButton::clicked, this, &ViewController::backBtn_Action);
    connect(ui->settingsBtn, &QPushButton::clicked, this, &ViewController::settingbutton);
    connect(ui->exitBtn, &QPushButton::clicked, this, &ViewController::exitButton);
    connect(ui->savedVersesBtn, &QPushButton::clicked, this, &ViewController::moveToBookMark_button);
    connect(ui->appListBtn, &QPushButton::clicked, this, &ViewController::openListView);
    connect(ui->aboutus, &QPushButton::clicked, this, &ViewController::aboutuspressed);
    connect(ui->planBtn, &QPushButton::clicked, this, &ViewController::whattoreadpressed);
    connect(ui->rateBtn, &QPushButton::clicked, this, &ViewController::rateUsButtton);
    connect(ui->shareBtn, &QPushButton::clicked, this, [this] { socialSharing_Btn(ui->shareBtn); });
    // Keeps the settings panel above its sibling widgets, so that it covers them as it slides in.
    ui->settingsView->raise();
}

void ViewController::viewDidLoad() {
    size = platform::Device::pick(20, 40);
    surahNamesArray = DataManagerHey::DataManagerSharedInstance()->surahNamesArray;

    imagebuttongrid::setUp(ui->surahNameAndVersis_Table, ui->tableBackground, this, this);
}

void ViewController::viewWillAppear(bool) {
    // Closed whenever the screen shows again, whatever a pushed screen left behind.
    placePanel(PanelPlace::Closed);
    // Input is turned off by settingbutton and moveToBookMark_button until their slides end; it is
    // turned back on here.
    setUserInteractionEnabled(true);
}

void ViewController::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (!ui)
        return;
    const int w = width(), h = height();
    imagebuttongrid::layOut(ui->surahNameAndVersis_Table, ui->tableBackground, ui->topBar, ui->titleLabel, w,
                            h, isViewLoaded());
    // Keeps the settings button 6 pixels from the right edge at its designed height.
    ui->settingsBtn->move(w - 6 - ui->settingsBtn->width(), ui->settingsBtn->y());
    ui->settingsBackground->setGeometry(0, 0, w, h);
    ui->settingsContent->setGeometry(0, 0, w, h);
    ui->settingsView->resize(w, h);
    // Puts the panel back at its recorded place for the new width: a closed panel must stay just
    // beyond the new right edge.
    placePanel(m_panelPlace);
}

// ---- the grid

int ViewController::surahsPerRow() {
    return imagebuttongrid::buttonsPerRow();
}

int ViewController::tableView_numberOfRowsInSection(platform::TableView *, int) {
    // Rounded up, so that no surah is left out if the store ever lists a number that does not
    // fill the last row (114 fills it on both forms).
    const int perRow = surahsPerRow();
    // For example, 115 names at 6 per row would give 20 rows, the last holding one button.
    return int((surahNamesArray.size() + perRow - 1) / perRow);
}

int ViewController::tableView_heightForRowAtIndexPath(platform::TableView *tableView,
                                                      const platform::IndexPath &) {
    return imagebuttongrid::rowHeight(tableView->width());
}

platform::TableViewCell *
ViewController::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                const platform::IndexPath &indexPath) {
    const bool tablet = platform::Device::isTablet();
    // Buttons are made for at most 114 surahs even if the store lists more names.
    return imagebuttongrid::rowCell(
        tableView, indexPath.row, qMin(int(surahNamesArray.size()), kSurahCount), kFirstButtonTag,
        kLastButtonTag,
        [this, tablet](int surah) {
            // Surah n gets the object name surahButtonn, the image n.png or nPad.png on a tablet,
            // and the name at index n-1.
            return imagebuttongrid::ButtonLook{QStringLiteral("surahButton%1").arg(surah),
                                               tablet ? QStringLiteral("%1Pad.png").arg(surah)
                                                      : QStringLiteral("%1.png").arg(surah),
                                               surahNamesArray.value(surah - 1)};
        },
        this, [this](QAbstractButton *button) { surahSclected(button); });
}

QAbstractButton *ViewController::surahButton(int surah) const {
    return imagebuttongrid::button(ui->surahNameAndVersis_Table, surah);
}

void ViewController::surahSclected(QObject *sender) {
    const int surah = platform::viewTag(sender);
    // Tags outside 1 to 114 belong to no surah and are ignored.
    if (surah < 1 || surah > kSurahCount)
        return;
    platform::ProgressOverlay::show(view(), true);
    platform::log(QStringLiteral("%1").arg(surah));
    // Later, so that the busy indicator is drawn before the reader is set up.
    platform::performAfter(this, kOpenDelayMs, [this, surah] { loadFutureData(surah); });
}

void ViewController::loadFutureData(int surah) {
    auto *reader = new ReadQuranController;
    reader->surahtapped = surah;
    // The selection is stored in the data manager before the reader is pushed.
    DataManagerHey::DataManagerSharedInstance()->SelectedSurah = surah;
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(reader, true);
    else
        delete reader;
    // The overlay is hidden whether or not a reader was pushed.
    platform::ProgressOverlay::hide(view(), true);
}

// ---- the settings panel

int ViewController::panelX(PanelPlace place) const {
    // Open sits at 0, Away lies fully beyond the left edge, and Closed lies just beyond the right
    // edge.
    switch (place) {
    case PanelPlace::Open:
        return 0;
    case PanelPlace::Away:
        return -ui->settingsView->width();
    case PanelPlace::Closed:
        break;
    }
    // Just beyond the right edge (320 on the phone the panel was first drawn for).
    return width();
}

void ViewController::placePanel(PanelPlace place) {
    m_panelPlace = place;
    // Moves at once, with no animation, and records the place immediately.
    ui->settingsView->move(panelX(place), 0);
}

void ViewController::movePanel(PanelPlace place, std::function<void()> done) {
    QWidget *panel = ui->settingsView;
    const QRect frame(panelX(place), panel->y(), panel->width(), panel->height());
    // If the screen is destroyed during the animation, the completion does nothing.
    QPointer<ViewController> self(this);
    platform::Animation::animateFrame(panel, frame, kPanelSeconds, [self, place, done = std::move(done)] {
        if (!self)
            return;
        // Recorded only at the end, so until then m_panelPlace still holds the previous place, and
        // a resize during the slide places the panel there.
        self->m_panelPlace = place;
        if (done)
            done();
    });
}

void ViewController::setUserInteractionEnabled(bool enabled) {
    // While disabled, mouse events pass through this widget and its children, so no button can be
    // pressed during a slide.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ViewController::settingbutton() {
    setUserInteractionEnabled(false);
    movePanel(PanelPlace::Open, [this] { setUserInteractionEnabled(true); });
}

void ViewController::exitButton() {
    // Input is not turned off for closing, but it is turned back on when the slide ends.
    movePanel(PanelPlace::Closed, [this] { setUserInteractionEnabled(true); });
}

void ViewController::moveToBookMark_button() {
    setUserInteractionEnabled(false);
    // The list is made when it is pushed, so that none is left over if this screen goes first.
    auto push = [this] {
        setUserInteractionEnabled(true);
        if (platform::NavigationController *navigation = navigationController())
            navigation->pushViewController(new BookMarkViewController, true);
    };
    // Any panel not already away, which includes both open (x 0) and closed (x at the width),
    // slides away left before the push; otherwise the push happens at once.
    if (ui->settingsView->x() > -10)
        movePanel(PanelPlace::Away, push);
    else
        push();
}

void ViewController::openListView() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(new ListViewController, true);
}

void ViewController::aboutuspressed() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(new aboutuscontroller, true);
}

void ViewController::whattoreadpressed() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(new SchedulerController, true);
}

QUrl ViewController::storePageURL(const QString &systemVersion) {
    // The store identifier comes from configuration; an empty one logs and yields an empty URL,
    // which rateUsButtton does not open.
    const QString identifier = platform::Config::string(QStringLiteral("StoreAppId")).trimmed();
    if (identifier.isEmpty()) {
        platform::log(
            QStringLiteral("Store page not opened: no store identifier is configured (StoreAppId)"));
        return {};
    }
    // An identifier is a number; anything else would change the address it ends.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(identifier).hasMatch()) {
        platform::log(QStringLiteral("Store page not opened: the store identifier \"%1\" is not a number")
                          .arg(platform::logValue(identifier, 40)));
        return {};
    }
    // A version whose leading integer is above 6 uses StoreHost and the path /app/id followed by
    // the identifier; any other uses the legacy host with a reviews path and the identifier in the
    // query.
    const bool recent = platform::Preferences::leadingInteger(systemVersion) > 6;
    const QString hostKey = recent ? QStringLiteral("StoreHost") : QStringLiteral("StoreLegacyHost");
    const QString host = platform::Config::string(hostKey).trimmed();
    QUrl url;
    url.setScheme(QStringLiteral("itms-apps"));
    // In strict mode an invalid host leaves the URL invalid, which the check below catches.
    url.setHost(host, QUrl::StrictMode);
    if (host.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        platform::log(
            QStringLiteral("Store page not opened: no usable store host is configured (%1)").arg(hostKey));
        return {};
    }
    if (recent) {
        url.setPath(QStringLiteral("/app/id") + identifier);
    } else {
        url.setPath(QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews"));
        url.setQuery(QStringLiteral("type=Purple+Software&id=") + identifier);
    }
    return url;
}

void ViewController::rateUsButtton() {
    const QUrl url = storePageURL(platform::Device::systemVersion());
    if (!url.isEmpty())
        platform::Application::sharedApplication()->openURL(url);
}

void ViewController::socialSharing_Btn(QObject *sender) {
    // Only a sender tagged 2 opens the composer.
    if (platform::viewTag(sender) != 2)
        return;
    auto *composer = new platform::PostComposer(window());
    composer->setInitialText(QStringLiteral("Kalevo"));
    composer->addImage(platform::Image::named(QStringLiteral("sharingImage.png")));
    // The completion may run after the composer or this screen is gone, so both are held by
    // guarded pointers.
    QPointer<platform::PostComposer> guarded(composer);
    QPointer<ViewController> self(this);
    composer->setCompletionHandler([guarded, self](platform::PostComposer::Result result) {
        // The alerts go over this screen's window, or over no window once the screen is gone.
        QWidget *behind = self ? self->window() : nullptr;
        switch (result) {
        case platform::PostComposer::Result::Cancelled:
            platform::Alert::show(QStringLiteral("Cancelled"),
                                  QStringLiteral("You Cancelled posting the Tweet."),
                                  QStringLiteral("Dismiss"), behind);
            break;
        case platform::PostComposer::Result::Done:
            platform::Alert::show(QStringLiteral("Success"),
                                  QStringLiteral("The Tweet was posted successfully."),
                                  QStringLiteral("Dismiss"), behind);
            break;
        }
        // The composer is dismissed after the alert is shown, and only if it still exists.
        if (guarded)
            guarded->dismiss();
    });
    composer->present(this);
}

void ViewController::backBtn_Action() {
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
