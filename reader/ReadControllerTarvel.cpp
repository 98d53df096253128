#include "reader/ReadControllerTarvel.h"

#include "app/AppDelegate.h"
#include "platform/Alert.h"
#include "platform/Device.h"
#include "platform/Gestures.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/JustifiedTextLayout.h"
#include "platform/JustifiedTextView.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ShapingFont.h"
#include "platform/ViewStyle.h"
#include "reader/PageBanners.h"
#include "reader/PageBookmarks.h"
#include "reader/PageMenus.h"
#include "reader/PagePanels.h"
#include "reader/PagePicker.h"
#include "reader/PagePlayPanel.h"
#include "reader/ReadCell.h"
#include "reader/ReaderLook.h"
#include "reader/ReciterTable.h"
#include "reader/VerseText.h"
#include "reading/PageSession.h"
#include "reading/PlanProgress.h"
#include "store/DataManagerHey.h"
#include "store/PageFontSource.h"
#include "ui_ReadControllerTarvel.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using platform::Preferences;
ReadControllerTarvel::VerseMark ReadControllerTarvel::RecitedVerseMark;

namespace {

constexpr int kPageTableTag = 100;

const QString kConnectionError =
    QStringLiteral("Connection error - check your internet connection and try again");

bool isPageTable(const platform::TableView *table) {
    return platform::viewTag(table) == kPageTableTag;
}

} // namespace

int ReadControllerTarvel::integerOf(const QString &text) {
    return int(qBound(qint64(std::numeric_limits<int>::min()), Preferences::leadingInteger(text),
                      qint64(std::numeric_limits<int>::max())));
}

ReadControllerTarvel::ReadControllerTarvel(QWidget *parent)
    : platform::ViewController(parent), m_recitation(new Recitation(this)),
      m_pageVerseTable(PageVerseTable::bundled()),
      m_session(new reading::PageSession(new PageFontSource(PageFontSource::Fetching::Priority, this),
                                         m_pageVerseTable, this)),
      m_menus(std::make_unique<PageMenus>(*this)), m_playPanel(std::make_unique<PagePlayPanel>(*this)),
      m_picker(std::make_unique<PagePicker>(*this)), m_banners(std::make_unique<PageBanners>(*this)),
      m_bookmarks(std::make_unique<PageBookmarksView>(*this)) {
    wireRecitation();
    connect(m_session, &reading::PageSession::waiting, this, [this] {
        m_waitingForFont = true;
        showPageBusy();
    });
    connect(m_session, &reading::PageSession::ready, this, &ReadControllerTarvel::showSnapshot);
    connect(m_session, &reading::PageSession::failed, this, [this] {
        if (m_closed)
            return;
        if (m_waitingForFont)
            hidePageBusy(true);
        showConnectionAlert();
    });
    connect(m_session, &reading::PageSession::sidesPrepared, this, [this] {
        m_banners->warmFontsForTurns();
        platform::ShapingFont::letGoOfUnkept();
        emit sidePagesPrepared();
    });
}

ReadControllerTarvel::~ReadControllerTarvel() {
    m_closed = true;
    delete m_screen;
}

reading::TextComposer &ReadControllerTarvel::composer() const {
    return m_session->composer();
}

const PageVerses &ReadControllerTarvel::pageVerses() const {
    return m_pageVerseTable->verses(pageNumber);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ReadControllerTarvel::loadView() {
    m_screen = new Ui::ReadControllerTarvelScreen;
    m_screen->setupUi(this);
    m_outlets.topRightBtn_outlet = m_screen->topRightBtn_outlet;
    m_outlets.topLeftBtn_outlet = m_screen->topLeftBtn_outlet;
    m_outlets.surahTopLabel_outlet = m_screen->surahTopLabel_outlet;
    m_outlets.juzzTopLabel_outlet = m_screen->juzzTopLabel_outlet;
    m_outlets.myQuranTable_outlet = m_screen->myQuranTable_outlet;
    m_menus->fillOutlets(m_outlets);

    // The page arrows are pictures alone.
    platform::look::styleImageButton(ui->topLeftBtn_outlet);
    platform::look::styleImageButton(ui->topRightBtn_outlet);

    // The titles show names from the store, never markup.
    for (QLabel *title : {ui->surahTopLabel_outlet, ui->juzzTopLabel_outlet})
        title->setTextFormat(Qt::PlainText);

    // Kept for the process once registered.
    static const bool bundledFonts = (versetext::registerBundledFonts(), true);
    Q_UNUSED(bundledFonts);

    ui->myQuranTable_outlet->setDataSource(this);
    ui->myQuranTable_outlet->setDelegate(this);

    wire(ui->topLeftBtn_outlet, &ReadControllerTarvel::nextAndPreviousPage_Action);
    wire(ui->topRightBtn_outlet, &ReadControllerTarvel::nextAndPreviousPage_Action);

    connect(platform::NowPlaying::shared(), &platform::NowPlaying::remoteControlReceived, this,
            &ReadControllerTarvel::remoteControlReceivedWithEvent);
}

void ReadControllerTarvel::wire(QAbstractButton *button,
                                void (ReadControllerTarvel::*action)(QAbstractButton *)) {
    connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
}

// ---------------------------------------------------------------------------------------------
// The menus and panels, built on first use (PageMenus)

PageTopMenu *ReadControllerTarvel::topMenu() {
    return m_menus->topMenu();
}

PageBottomMenu *ReadControllerTarvel::bottomMenu() {
    return m_menus->bottomMenu();
}

PageAudioPanel *ReadControllerTarvel::audioPanel() {
    return m_menus->audioPanel();
}

PageFontPanel *ReadControllerTarvel::fontPanel() {
    return m_menus->fontPanel();
}

PageModePanel *ReadControllerTarvel::modePanel() {
    return m_menus->modePanel();
}

PageNavigatePanel *ReadControllerTarvel::navigatePanel() {
    return m_menus->navigatePanel();
}

PageBookmarksPanel *ReadControllerTarvel::bookmarksPanel() {
    return m_menus->bookmarksPanel();
}

PageReciterPanel *ReadControllerTarvel::reciterPanel() {
    return m_menus->reciterPanel();
}

platform::ReadOnlyTextView *ReadControllerTarvel::quranTextField() {
    return m_menus->quranTextField();
}

void ReadControllerTarvel::viewDidLoad() {
    LoadCurrentView();
    LoadUserPrefernces();
    applyLook();
    LoadAndSetQuranText();
}

void ReadControllerTarvel::LoadCurrentView() {
    pickerArray.clear();
    bookMark_Array.clear();
    size = platform::Device::pick(25, 35);
    m_recitation->setContinuous(false);
    m_recitation->setRepeatTimes(1);
    bookMarkViewOnTop = 0;
    ActivateBottomMenuOption(1);

    swipeLeft = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Left, this);
    connect(swipeLeft, &platform::SwipeRecognizer::swiped, this, &ReadControllerTarvel::swipeLeftAction);
    swipeLeft->addToView(view());
    swipeRight = new platform::SwipeRecognizer(platform::SwipeRecognizer::Direction::Right, this);
    connect(swipeRight, &platform::SwipeRecognizer::swiped, this, &ReadControllerTarvel::swipeRightAction);
    swipeRight->addToView(view());
    tap = new platform::TapRecognizer(this);
    connect(tap, &platform::TapRecognizer::tapped, this, &ReadControllerTarvel::ViewTapped);
    tap->addToView(ui->myQuranTable_outlet);

    LoadPickerDataOfNavigation();
    LoadSliderValues();
    layoutScreen();
}

void ReadControllerTarvel::LoadPickerDataOfNavigation() {
    m_picker->load();
}

// ---------------------------------------------------------------------------------------------
// Page load and the table

void ReadControllerTarvel::LoadAndSetQuranText() {
    pageNumber = clampPage(pageNumber);
    SelectedIndex = 0;
    LoadTopSurahNameAndJuzzName();
    m_picker->selectSurahOfPage();
    LoadDatOnQuranTextField();
}

void ReadControllerTarvel::LoadTopSurahNameAndJuzzName() {
    const PageVerses &verses = pageVerses();
    if (verses.isEmpty()) {
        ui->surahTopLabel_outlet->setText(QString());
        ui->juzzTopLabel_outlet->setText(QString());
        return;
    }
    const PageVerse &last = verses.last();
    ui->surahTopLabel_outlet->setText(PageBanners::topSurahTitle(last));
    ui->juzzTopLabel_outlet->setText(GetJuzNameFromPAge(last.pageNumber));
}

void ReadControllerTarvel::LoadDatOnQuranTextField() {
    // A new request: a font that would not come before is asked for afresh.
    m_session->startRequest();
    // On the next turn of the loop, so that the titles are drawn before the page is built.
    platform::performAfter(this, 0, [this] { reloadDataOfTable(); });
}

void ReadControllerTarvel::showConnectionAlert() {
    platform::Alert::show(QString(), kConnectionError, QStringLiteral("ok"));
}

// While the page waits (for its font, for a verse to load) a busy cover keeps input off the page
// only: the titles and menus stay above it, and a tap on it still shows or hides the menus, so
// the way back is always open.
void ReadControllerTarvel::showPageBusy() {
    QWidget *page = ui->myQuranTable_outlet;
    platform::ProgressOverlay::show(page, true);
    for (QWidget *cover :
         page->findChildren<QWidget *>(QStringLiteral("progressOverlay"), Qt::FindDirectChildrenOnly)) {
        if (cover->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            cover->findChild<platform::TapRecognizer *>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        auto *tapCover = new platform::TapRecognizer(cover);
        connect(tapCover, &platform::TapRecognizer::tapped, this, &ReadControllerTarvel::ViewTapped);
        tapCover->addToView(cover);
    }
}

void ReadControllerTarvel::hidePageBusy(bool animated) {
    m_waitingForFont = false;
    platform::ProgressOverlay::hide(ui->myQuranTable_outlet, animated);
}

// Where the page goes once shown, from what asked for it: a picker jump's surah, a backward turn's
// end, a forward turn's start; each is used once.
reading::ScrollIntent ReadControllerTarvel::takeScrollIntent() {
    reading::ScrollIntent intent;
    if (SurahScrollTarget >= 1)
        intent = {reading::ScrollIntent::Kind::Surah, SurahScrollTarget};
    else if (Backward)
        intent.kind = reading::ScrollIntent::Kind::End;
    else if (Forward)
        intent.kind = reading::ScrollIntent::Kind::Top;
    if (SurahScrollTarget >= 1)
        SurahScrollTarget = -1;
    else
        Forward = Backward = false;
    return intent;
}

void ReadControllerTarvel::reloadDataOfTable() {
    if (m_closed)
        return;
    pageNumber = clampPage(pageNumber);
    applyLook();
    // The intent is the session's until the page is shown (it may wait for the page's font).
    m_session->show(pageNumber, size, textWidth(), font(), takeScrollIntent());
}

// The page the session made, shown: the table takes it, and it is scrolled as it was asked.
void ReadControllerTarvel::showSnapshot(std::shared_ptr<const reading::PageSnapshot> snapshot,
                                        reading::ScrollIntent intent) {
    if (m_closed)
        return;
    // Turned here while waiting for another page's font: this page waits for nothing.
    if (m_waitingForFont)
        hidePageBusy(true);
    platform::TableView *table = ui->myQuranTable_outlet;
    const PageVerses &verses = snapshot->verses;
    m_snapshot = std::move(snapshot);
    m_sections = surahSections(verses);
    m_builtTextWidth = m_snapshot->width;
    table->reloadData();
    // A page just reached opens at its start, not where the page before was scrolled to; the same
    // page built again (a size, a look, a recited verse) stays where it is.
    if (m_snapshot->page != m_tablePage)
        table->setContentOffset(QPoint(0, 0), false);
    m_tablePage = m_snapshot->page;

    // Where the scrolling below leaves the page (an animated scroll is still on its way there).
    int intended = table->contentOffset().y();
    if (intent.kind == reading::ScrollIntent::Kind::Surah) {
        int section = 0;
        int found = -1;
        for (int i = 0; i < verses.size(); ++i) {
            if (i > 0 && verses[i].sura != verses[i - 1].sura)
                ++section;
            if (verses[i].suraNumber == intent.surah) {
                found = i;
                break;
            }
        }
        if (found >= 0) {
            SelectedIndex = found;
            table->scrollToRowAtIndexPath({section, 0}, platform::TableView::ScrollPosition::Top, false);
            intended = table->contentOffset().y();
        } else {
            platform::log(QStringLiteral("Surah %1 is not on page %2; the page stays where it is")
                              .arg(intent.surah)
                              .arg(pageNumber));
        }
    } else if (intent.kind == reading::ScrollIntent::Kind::End) {
        if (table->contentSize().height() > table->bounds().height()) {
            intended = table->contentSize().height() - table->bounds().height();
            table->setContentOffset(QPoint(0, intended), true);
        }
    } else if (intent.kind == reading::ScrollIntent::Kind::Top) {
        const QRect first = table->rectForSection(0);
        table->scrollRectToVisible(QRect(first.topLeft(), QSize(first.width(), table->height())), true);
        intended = first.top();
    }
    if (m_followVerse >= 0) {
        m_banners->keepVerseInView(m_followVerse, intended);
        m_followVerse = -1;
    }
    emit pageTableReloaded(m_tablePage);
}

// The colours are the look's and the recited verse's of the moment, given to the views as they
// draw: the layouts are not touched.
QColor ReadControllerTarvel::ink() const {
    return isDayLook() ? Qt::black : Qt::white;
}

// The verse just started is drawn in cyan and kept in view. On the page the table shows, that is a
// repaint of its rows: the snapshot stays as it is. Any other page is built with it.
void ReadControllerTarvel::markRecitedVerse(int index) {
    platform::TableView *table = ui->myQuranTable_outlet;
    const bool shown = m_snapshot && m_snapshot->page == pageNumber && m_tablePage == pageNumber &&
                       m_snapshot->width == textWidth() && m_snapshot->pointSize == size && !m_waitingForFont;
    if (!shown) {
        m_followVerse = index;
        reloadDataOfTable();
        if (m_tablePage == pageNumber && m_followVerse < 0)
            emit recitedVerseMarked(pageNumber);
        return;
    }
    // Every row the table holds, shown or kept for reuse.
    const int marked = recitedIndex();
    for (ReadCell *cell : table->findChildren<ReadCell *>())
        cell->readTextView_outlet->setMarkedKey(marked, Qt::cyan);
    m_banners->keepVerseInView(index, table->contentOffset().y());
    emit recitedVerseMarked(pageNumber);
}

int ReadControllerTarvel::recitedIndex() const {
    return m_snapshot ? m_snapshot->verseIndex(RecitedVerseMark.surah, RecitedVerseMark.verse) : -1;
}

int ReadControllerTarvel::textWidth() const {
    // The text column takes the share of the page's width that it has on the device: 280 of a
    // 320-point phone screen, 572 of a 768-point tablet screen.
    const int width = ui->myQuranTable_outlet->viewport()->width();
    return qMax(1, platform::Device::pick(width * 280 / 320, width * 572 / 768));
}

// ---- the tables: the page's calls go to PageBanners, the bookmark list's to PageBookmarksView

void ReadControllerTarvel::LoadDatOnQuranTextField_ofIndex(platform::JustifiedTextView *textView,
                                                           int section) {
    m_banners->fill(textView, section);
}

QSize ReadControllerTarvel::getCellHeight_ofIndex(int width, int section) {
    return m_banners->cellSize(width, section);
}

int ReadControllerTarvel::numberOfSectionsInTableView(platform::TableView *tableView) {
    return isPageTable(tableView) ? m_banners->sectionCount() : 1;
}

int ReadControllerTarvel::tableView_numberOfRowsInSection(platform::TableView *tableView, int) {
    return isPageTable(tableView) ? 1 : m_bookmarks->rowCount();
}

platform::TableViewCell *
ReadControllerTarvel::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                      const platform::IndexPath &indexPath) {
    return isPageTable(tableView) ? m_banners->cell(tableView, indexPath.section)
                                  : m_bookmarks->cell(tableView, indexPath.row);
}

int ReadControllerTarvel::tableView_heightForRowAtIndexPath(platform::TableView *tableView,
                                                            const platform::IndexPath &indexPath) {
    return isPageTable(tableView) ? m_banners->rowHeight(indexPath.section) : m_bookmarks->rowHeight();
}

int ReadControllerTarvel::tableView_heightForHeaderInSection(platform::TableView *tableView, int section) {
    return isPageTable(tableView) ? m_banners->headerHeight(section) : 1;
}

QWidget *ReadControllerTarvel::tableView_viewForHeaderInSection(platform::TableView *tableView, int section) {
    return isPageTable(tableView) ? m_banners->header(tableView, section) : nullptr;
}

void ReadControllerTarvel::tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) {
    if (!isPageTable(tableView))
        m_bookmarks->open(indexPath.row);
}

QString ReadControllerTarvel::getSurahNameFromPage(int page) const {
    return surahNameOfPage(pickerArray, page);
}

QString ReadControllerTarvel::GetJuzNameFromPAge(int page) const {
    return juzNameOfPage(page);
}

// ---------------------------------------------------------------------------------------------
// The surah picker (PagePicker)

int ReadControllerTarvel::pickerView_numberOfRowsInComponent(int) const {
    return m_picker->rowCount();
}

QString ReadControllerTarvel::pickerView_titleForRow_forComponent(int row, int) const {
    return m_picker->title(row);
}

void ReadControllerTarvel::pickerView_didSelectRow_inComponent(int row, int) {
    m_picker->pick(row);
}

// ---------------------------------------------------------------------------------------------
// Look, layout and menus

bool ReadControllerTarvel::isDayLook() const {
    return Preferences::standard().string(QStringLiteral("Day")) == QLatin1String("1");
}

void ReadControllerTarvel::applyLook() {
    const int look = isDayLook() ? 1 : 0;
    if (look == m_look)
        return;
    m_look = look;
    const bool day = look == 1;
    const QColor background = day ? Qt::white : Qt::black;
    const QColor ink = day ? Qt::black : Qt::white;
    platform::setBackgroundColor(this, background);
    ui->myQuranTable_outlet->setBackgroundColor(background);
    platform::setTextColor(ui->surahTopLabel_outlet, ink);
    platform::setTextColor(ui->juzzTopLabel_outlet, ink);
    // The surah picker in the look's ground and ink, so that it does not stay white at night.
    if (PageNavigatePanel *navigate = m_menus->builtNavigatePanel())
        readerlook::styleList(navigate->pickerView_outlet, readerlook::scheme(day));
    m_menus->styleModePanel(day);
    platform::Image::setButtonImage(ui->topLeftBtn_outlet, day ? QStringLiteral("page_left.png")
                                                               : QStringLiteral("page_left_white.png"));
    platform::Image::setButtonImage(ui->topRightBtn_outlet, day ? QStringLiteral("page_right.png")
                                                                : QStringLiteral("page_right_white.png"));
}

void ReadControllerTarvel::resizeEvent(QResizeEvent *event) {
    platform::ViewController::resizeEvent(event);
    if (!ui)
        return;
    layoutScreen();
    // Rows are measured for the width of the text column; a new width needs new measures.
    if (m_builtTextWidth > 0 && textWidth() != m_builtTextWidth)
        LoadDatOnQuranTextField();
}

void ReadControllerTarvel::layoutScreen() {
    const int w = width();
    const int h = height();
    // A right-to-left book: the arrow at the left turns to the next page, the one at the right
    // back; each sits on its own side and points outward. The band's layout keeps them at its
    // edges and the titles between them; each title is as tall as its texts need.
    const auto [surahTitle, juzTitle] = m_banners->titleHeights();
    ui->surahTopLabel_outlet->setFixedHeight(surahTitle);
    ui->juzzTopLabel_outlet->setFixedHeight(juzTitle);
    m_screen->titlesBand->setGeometry(0, 0, w, surahTitle + juzTitle);

    const int titles = titlesHeight();
    const int tableHeight = m_menus->menusShown() ? h - titles - m_menus->bottomMenuHeight() : h - titles;
    ui->myQuranTable_outlet->setGeometry(0, titles, w, qMax(0, tableHeight));
    m_menus->layout(titles);
}

int ReadControllerTarvel::titlesHeight() {
    const auto [surahTitle, juzTitle] = m_banners->titleHeights();
    return surahTitle + juzTitle;
}

void ReadControllerTarvel::ViewTapped(platform::TapRecognizer *) {
    if (m_closed || bookMarkViewOnTop != 0)
        return;
    RemoveAllSubviews();
    if (!m_menus->builtTopMenu() || m_menus->builtTopMenu()->isHidden())
        AddMenuView_Animation();
    else
        RemoveMenuView_Animation();
}

// The menus and their options (PageMenus)

void ReadControllerTarvel::AddMenuView_Animation() {
    m_menus->addMenus();
}

void ReadControllerTarvel::RemoveMenuView_Animation() {
    m_menus->removeMenus();
}

void ReadControllerTarvel::bottomMenu_Action(QAbstractButton *sender) {
    m_menus->bottomMenuAction(platform::viewTag(sender));
}

void ReadControllerTarvel::ActivateBottomMenuOption(int tag) {
    m_menus->activateOption(tag);
}

void ReadControllerTarvel::AddFontView() {
    m_menus->addFontView();
}

void ReadControllerTarvel::AddModeView() {
    m_menus->addModeView();
}

void ReadControllerTarvel::AddNavigateView() {
    m_menus->addNavigateView();
}

void ReadControllerTarvel::RemoveAllSubviews() {
    m_menus->removeAll();
}

void ReadControllerTarvel::dayBtn_Action(QAbstractButton *sender) {
    const bool day = platform::viewTag(sender) == 1;
    Preferences::standard().setString(QStringLiteral("Day"), day ? QStringLiteral("1") : QStringLiteral("0"));
    m_menus->chooseLook(day);
    LoadDatOnQuranTextField();
}

void ReadControllerTarvel::fontValueChanged_Action(platform::Slider *sender) {
    size = int(sender->value());
    LoadDatOnQuranTextField();
    Preferences::standard().setInteger(QStringLiteral("FontSize"), size);
}

void ReadControllerTarvel::brightnessValueChanged_outlet(platform::Slider *sender) {
    const double value = sender->value();
    m_menus->setBrightness(value, false);
    m_menus->setPageAlpha(value);
    Preferences::standard().setReal(QStringLiteral("BrightnessValue"), value);
}

void ReadControllerTarvel::LoadSliderValues() {
    m_menus->loadSliderValues(size);
}

void ReadControllerTarvel::LoadUserPrefernces() {
    Preferences &defaults = Preferences::standard();
    // Stored values are kept to what the sliders can show; nothing or less than nothing means unset.
    const qint64 storedSize = defaults.integer(QStringLiteral("FontSize"));
    if (storedSize > 0) {
        size = int(qBound<qint64>(qint64(m_menus->fontSliderMinimum()), storedSize,
                                  qint64(m_menus->fontSliderMaximum())));
        m_menus->setFontValue(size);
    } else if (storedSize < 0) {
        platform::log(QStringLiteral("Ignoring the stored text size %1").arg(storedSize));
    }
    const double storedBrightness = defaults.real(QStringLiteral("BrightnessValue"));
    if (storedBrightness > 0) {
        // Kept to the brightness slider's range, as the slider keeps it.
        const double brightness = qBound(0.3, storedBrightness, 1.0);
        m_menus->setBrightness(brightness, true);
        m_menus->setPageAlpha(brightness);
    } else if (storedBrightness < 0) {
        platform::log(QStringLiteral("Ignoring the stored brightness %1").arg(storedBrightness));
    }
    if (defaults.string(QStringLiteral("ReciteOption")) == QLatin1String("1"))
        m_playPanel->reciteOption(2); // continuous, as stored
    else
        m_recitation->setContinuous(false);
}

void ReadControllerTarvel::backButton_Action(QAbstractButton *) {
    if (AppDelegate *delegate = AppDelegate::shared()) {
        if (Preferences::standard().integer(QStringLiteral("count")) < 6)
            delegate->showPrimaryInterstitial();
        else
            delegate->showSecondaryInterstitial();
    }
    if (navigationController())
        navigationController()->popToRootViewControllerAnimated(true);
}

// ---------------------------------------------------------------------------------------------
// Turning

void ReadControllerTarvel::swipeLeftAction(platform::SwipeRecognizer *) {
    backwardTurn();
}

void ReadControllerTarvel::swipeRightAction(platform::SwipeRecognizer *) {
    forwardTurn();
}

void ReadControllerTarvel::nextAndPreviousPage_Action(QAbstractButton *sender) {
    if (platform::viewTag(sender) == 1)
        forwardTurn();
    else
        backwardTurn();
}

// The plan's page moves with the turns of a reader opened from the plan (fromSchedule set to
// ScheduleMarker).
PlanProgress *ReadControllerTarvel::planProgress() {
    if (!m_planProgress && fromSchedule == ScheduleMarker)
        m_planProgress = std::make_unique<PlanProgress>(Preferences::standard());
    return fromSchedule == ScheduleMarker ? m_planProgress.get() : nullptr;
}

void ReadControllerTarvel::forwardTurn() {
    if (m_closed)
        return;
    Forward = true;
    Backward = false;
    if (bookMarkViewOnTop != 0)
        return;
    Preferences &defaults = Preferences::standard();
    pageNumber = clampPage(pageNumber);
    if (pageNumber < PageVerseTable::kLastPage) {
        SelectedIndex = 0;
        pageNumber += 1;
        LoadAndSetQuranText();
        if (PlanProgress *plan = planProgress())
            plan->turnedForwardTo(pageNumber);
        if (isPlayerPlaying()) {
            SelectedIndex = 0;
            PlayAudioOfArrayIndex(0);
        }
    }
    if (PlanProgress::readToTheEnd(defaults))
        platform::Alert::show(QStringLiteral("Al Quran"),
                              QStringLiteral("Jazāk Allāh! you have read full Quran"), QStringLiteral("OK"));
}

void ReadControllerTarvel::backwardTurn() {
    if (m_closed)
        return;
    Forward = false;
    Backward = true;
    pageNumber = clampPage(pageNumber);
    if (bookMarkViewOnTop != 0 || pageNumber < 2)
        return;
    SelectedIndex = 0;
    pageNumber -= 1;
    LoadAndSetQuranText();
    if (PlanProgress *plan = planProgress())
        plan->turnedBackTo(pageNumber);
    if (isPlayerPlaying()) {
        SelectedIndex = 0;
        PlayAudioOfArrayIndex(0);
    }
}

// ---------------------------------------------------------------------------------------------
// Recitation

bool ReadControllerTarvel::isPlayerPlaying() const {
    return m_recitation->isPlaying();
}

void ReadControllerTarvel::wireRecitation() {
    m_recitation->setShowsNowPlaying(true);
    // A repeat starts as every verse of the page does: the connection checked, the page covered
    // until the verse loads, the verse marked and kept in view.
    m_recitation->setRepeatStart([this] { PlayAudioOfArrayIndex(SelectedIndex); });
    connect(m_recitation, &Recitation::readyToPlay, this, [this] {
        observeValueForKeyPath_ofObject_change_context(platform::AudioPlayer::Status::ReadyToPlay);
    });
    connect(m_recitation, &Recitation::failed, this, [this] {
        observeValueForKeyPath_ofObject_change_context(platform::AudioPlayer::Status::Failed);
    });
    connect(m_recitation, &Recitation::needsNext, this, &ReadControllerTarvel::itemDidFinishPlaying);
    connect(m_recitation, &Recitation::verseEnded, this, [this] {
        if (!m_closed)
            m_playPanel->refresh(PagePlayPanel::ClearPlaying::InNightLook);
    });
}

void ReadControllerTarvel::PlayAudioOfArrayIndex(int index) {
    if (m_closed)
        return;
    const PageVerses &verses = pageVerses();
    if (index < 0 || index >= verses.size()) {
        platform::log(QStringLiteral("Page %1 has no verse %2 to recite").arg(pageNumber).arg(index));
        return;
    }
    hidePageBusy(false);
    if (!platform::Reachability::internetReachable()) {
        showConnectionAlert();
        return;
    }
    // With nowhere to play, nothing starts: the verse marked before stays, as it does offline.
    if (!m_recitation->outputAvailable())
        return;
    isAudioPlaying = true;
    const PageVerse &verse = verses[index];
    const int surah = verse.suraNumber;
    const int number = verse.idNumber;
    RecitedVerseMark = {surah, number};

    const int reciter =
        ReciterTable::reciterIndex(Preferences::standard().integer(QStringLiteral("reciteOption")));
    m_recitation->start(surah, number, ReciterTable::VerseAudioURL(reciter, surah, number));
    showPageBusy();
    // The verse is drawn in cyan, and the page scrolled to keep it in view.
    markRecitedVerse(index);
}

void ReadControllerTarvel::observeValueForKeyPath_ofObject_change_context(
    platform::AudioPlayer::Status status) {
    if (m_closed)
        return;
    switch (status) {
    case platform::AudioPlayer::Status::ReadyToPlay:
        hidePageBusy(false);
        break;
    case platform::AudioPlayer::Status::Failed:
        platform::Alert::show(QStringLiteral("Al Quran"), QStringLiteral("something went wrong"),
                              QStringLiteral("OK"));
        hidePageBusy(false);
        break;
    case platform::AudioPlayer::Status::Unknown:
        break;
    }
}

// A verse ended with nothing more of it to play: continuous play goes on with the next verse,
// past the page's last onto the next page; single play ends once its repeats are used up.
void ReadControllerTarvel::itemDidFinishPlaying() {
    if (m_closed || !m_recitation->isContinuous())
        return;
    SelectedIndex += 1;
    playSelectedVerseOrTurn();
}

void ReadControllerTarvel::audioBtnsAction_outlet(QAbstractButton *sender) {
    audioButton(platform::viewTag(sender));
}

void ReadControllerTarvel::audioButton(int tag) {
    m_playPanel->audioButton(tag);
}

void ReadControllerTarvel::reciteOption_Action(QAbstractButton *sender) {
    m_playPanel->reciteOption(platform::viewTag(sender));
}

void ReadControllerTarvel::QariOption_Action(QAbstractButton *sender) {
    m_playPanel->chooseReciter(platform::viewTag(sender));
}

void ReadControllerTarvel::removeReciterView_Action(QAbstractButton *) {
    m_playPanel->closeReciters();
}

// Plays the selected verse, or, past the page's last verse, turns the page and plays its first.
void ReadControllerTarvel::playSelectedVerseOrTurn() {
    if (SelectedIndex < pageVerses().size()) {
        PlayAudioOfArrayIndex(SelectedIndex);
        return;
    }
    forwardTurn();
    SelectedIndex = 0;
    PlayAudioOfArrayIndex(0);
}

void ReadControllerTarvel::AddAudioView() {
    m_menus->placeAboveBottomMenu(audioPanel());
    m_menus->fitPageAboveBottomPanels();
    m_playPanel->refresh(PagePlayPanel::ClearPlaying::InDayLook);
}

void ReadControllerTarvel::remoteControlReceivedWithEvent(const platform::RemoteControlEvent &event) {
    m_playPanel->remoteControl(event);
}

// ---------------------------------------------------------------------------------------------
// Page bookmarks (PageBookmarksView)

void ReadControllerTarvel::bookMark_Action(QAbstractButton *) {
    m_bookmarks->bookmarkPage();
}

void ReadControllerTarvel::AddBookMarksView() {
    m_bookmarks->show();
}

void ReadControllerTarvel::removeBookMarkView_Action(QAbstractButton *) {
    m_bookmarks->close();
}

void ReadControllerTarvel::deleteBookMarkedIcon(QAbstractButton *sender) {
    m_bookmarks->deleteRow(platform::viewTag(sender));
}

// ---------------------------------------------------------------------------------------------

void ReadControllerTarvel::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Leaving the stack closes the reader: nothing of it runs after this.
    platform::NavigationController *stack = navigationController();
    if (stack && stack->viewControllers().contains(this))
        return;
    m_closed = true;
    m_session->close();
    m_recitation->stop();
    hidePageBusy(false);
}
