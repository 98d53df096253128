#include "reader/ReadControllerTarvel.h"

#include "app/AppDelegate.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/FontRegistry.h"
#include "platform/Gestures.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/JustifiedTextLayout.h"
#include "platform/JustifiedTextView.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "platform/ReadOnlyTextView.h"
#include "platform/ShapingFont.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "reader/BookMarkCell1.h"
#include "reader/PagePanels.h"
#include "reader/ReadCell.h"
#include "reader/ReaderLook.h"
#include "reader/ReciterTable.h"
#include "reader/VerseInView.h"
#include "reader/VerseText.h"
#include "reading/PlanProgress.h"
#include "reading/PageSession.h"
#include "store/DataManagerHey.h"
#include "store/PageFontSource.h"
#include "ui_ReadControllerTarvel.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using platform::Preferences;

ReadControllerTarvel::VerseMark ReadControllerTarvel::RecitedVerseMark;

namespace {

constexpr int kPageTableTag = 100;
constexpr int kTextMargin = reading::TextComposer::kTextMargin; // above and below a section's text
constexpr double kMenuSeconds = 0.4;

const QString kConnectionError =
    QStringLiteral("Connection error - check your internet connection and try again");

// The header over a surah's first verse: the frame image across the table, the surah's title
// centred on it.
class SurahBanner : public QWidget {
public:
    explicit SurahBanner(const QSize &titleSize)
        : titleSize(titleSize), frame(new QLabel(this)), title(new QLabel(this)) {
        frame->setObjectName(QStringLiteral("bannerImage"));
        title->setObjectName(QStringLiteral("bannerTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setTextFormat(Qt::PlainText); // a name from the store, never markup
    }
    const QSize titleSize;
    QLabel *const frame;
    QLabel *const title;
    bool fitChecked = false; // the title's size, against Qt's measure

protected:
    // Drawn before its title, whose size is checked here the first time (see
    // TextComposer::bannerTitle).
    void paintEvent(QPaintEvent *) override {
        if (std::exchange(fitChecked, true))
            return;
        const qreal size = reading::TextComposer::checkedBannerTitleSize(title->text(), titleSize.width());
        if (title->font().pointSizeF() != size) {
            QFont font = title->font();
            font.setPointSizeF(size);
            title->setFont(font);
        }
    }
    void resizeEvent(QResizeEvent *) override {
        frame->setGeometry(rect());
        title->setGeometry(
            QRect(QPoint((width() - titleSize.width()) / 2, (height() - titleSize.height()) / 2), titleSize));
    }
};

// The title above the page: the surah of its last verse.
// The height a centred one-line label of that font needs for the letters of all those texts,
// marks above and below included, to lie inside it: the line box is centred, so the room is
// kept equal on both sides of its middle.
int titleHeightFor(const QFont &font, const QStringList &texts) {
    // Kept for the process: the titles and their fonts do not change.
    static QHash<QString, int> known;
    const QString key = font.toString() + texts.value(0);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    const int middle = metrics.ascent() - metrics.height() / 2; // of the line box, from the baseline
    // One line of them all reaches as high and as low as the highest and lowest of them.
    const QRect ink = metrics.tightBoundingRect(texts.join(QLatin1Char(' ')));
    const int reach = qMax(-(middle + ink.top()), middle + ink.bottom() + 1);
    return *known.insert(key, 2 * reach + 2);
}

QString topSurahTitle(const PageVerse &last) {
    return QStringLiteral("     سورة    ") + reading::TextComposer::surahName(last.sura);
}

// The banner over a surah's first verse, in the look's image and ink, its title at the size the
// composer fitted.
QWidget *makeBanner(const reading::BannerTitle &banner, int width, bool day) {
    auto *header = new SurahBanner(reading::TextComposer::bannerTitleBox());
    header->resize(width, reading::TextComposer::bannerHeight());
    platform::Image::setViewImage(header->frame, day ? QStringLiteral("soura_label_day.png")
                                                     : QStringLiteral("soura_label_night.png"));
    QLabel *title = header->title;
    title->setText(banner.text);
    QFont font(reading::TextComposer::bannerFamily());
    font.setPointSizeF(banner.pointSize);
    title->setFont(font);
    header->fitChecked = banner.checked;
    platform::setTextColor(title, day ? Qt::black : Qt::white);
    return header;
}

// Kept to the range of an int before narrowing, so that a huge stored number does not wrap
// round to a small one.
int integerOf(const QString &text) {
    return int(qBound(qint64(std::numeric_limits<int>::min()), Preferences::leadingInteger(text),
                      qint64(std::numeric_limits<int>::max())));
}

} // namespace

ReadControllerTarvel::ReadControllerTarvel(QWidget *parent)
    : platform::ViewController(parent), m_recitation(new Recitation(this)),
      m_pageVerseTable(PageVerseTable::bundled()),
      m_session(new reading::PageSession(new PageFontSource(PageFontSource::Fetching::Priority, this),
                                         m_pageVerseTable, this)) {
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
        warmFontsForTurns();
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
    m_outlets.topMenu_outlet.get = [this] { return static_cast<QWidget *>(topMenu()); };
    m_outlets.backBtn_outlet.get = [this] { return topMenu()->backBtn_outlet; };
    m_outlets.bookMarkBtn_outlet.get = [this] { return topMenu()->bookMarkBtn_outlet; };
    m_outlets.bottomMenu_outlet.get = [this] { return static_cast<QWidget *>(bottomMenu()); };
    m_outlets.bottomOption1.get = [this] { return bottomMenu()->bottomOption1; };
    m_outlets.bottomOptionBtn1.get = [this] { return bottomMenu()->bottomOptionBtn1; };
    m_outlets.bottomOptionLbl1.get = [this] { return bottomMenu()->bottomOptionLbl1; };
    m_outlets.bottomOption2.get = [this] { return bottomMenu()->bottomOption2; };
    m_outlets.bottomOptionBtn2.get = [this] { return bottomMenu()->bottomOptionBtn2; };
    m_outlets.bottomOptionLbl2.get = [this] { return bottomMenu()->bottomOptionLbl2; };
    m_outlets.bottomOption3.get = [this] { return bottomMenu()->bottomOption3; };
    m_outlets.bottomOptionBtn3.get = [this] { return bottomMenu()->bottomOptionBtn3; };
    m_outlets.bottomOptionLbl3.get = [this] { return bottomMenu()->bottomOptionLbl3; };
    m_outlets.bottomOption4.get = [this] { return bottomMenu()->bottomOption4; };
    m_outlets.bottomOptionBtn4.get = [this] { return bottomMenu()->bottomOptionBtn4; };
    m_outlets.bottomOptionLbl4.get = [this] { return bottomMenu()->bottomOptionLbl4; };
    m_outlets.bottomOption5.get = [this] { return bottomMenu()->bottomOption5; };
    m_outlets.bottomOptionBtn5.get = [this] { return bottomMenu()->bottomOptionBtn5; };
    m_outlets.bottomOptionLbl5.get = [this] { return bottomMenu()->bottomOptionLbl5; };
    m_outlets.audioChooseView_outlet.get = [this] { return static_cast<QWidget *>(audioPanel()); };
    m_outlets.playOptionsMainView_outlet.get = [this] { return audioPanel()->playOptionsMainView_outlet; };
    m_outlets.backPlayBtn_outlet.get = [this] { return audioPanel()->backPlayBtn_outlet; };
    m_outlets.playStopBtn_outlet.get = [this] { return audioPanel()->playStopBtn_outlet; };
    m_outlets.nextPlayBtn_outlet.get = [this] { return audioPanel()->nextPlayBtn_outlet; };
    m_outlets.repeatBtn_outlet.get = [this] { return audioPanel()->repeatBtn_outlet; };
    m_outlets.repeatLbl.get = [this] { return audioPanel()->repeatLbl; };
    m_outlets.repeatCountLil_outlet.get = [this] { return audioPanel()->repeatCountLil_outlet; };
    m_outlets.continuousBtn_outlet.get = [this] { return audioPanel()->continuousBtn_outlet; };
    m_outlets.continuousLbl.get = [this] { return audioPanel()->continuousLbl; };
    m_outlets.reciterBtn_outlet.get = [this] { return audioPanel()->reciterBtn_outlet; };
    m_outlets.fontChooseView_outlet.get = [this] { return static_cast<QWidget *>(fontPanel()); };
    m_outlets.fontSizeLbl.get = [this] { return fontPanel()->fontSizeLbl; };
    m_outlets.fontSlider_outlet.get = [this] { return fontPanel()->fontSlider_outlet; };
    m_outlets.brightnessLbl.get = [this] { return fontPanel()->brightnessLbl; };
    m_outlets.brightnessSlider_outlet.get = [this] { return fontPanel()->brightnessSlider_outlet; };
    m_outlets.modeChooseView_outlet.get = [this] { return static_cast<QWidget *>(modePanel()); };
    m_outlets.dayBtn_outlet.get = [this] { return modePanel()->dayBtn_outlet; };
    m_outlets.dayLbl.get = [this] { return modePanel()->dayLbl; };
    m_outlets.nightBtn_outlet.get = [this] { return modePanel()->nightBtn_outlet; };
    m_outlets.nightLbl.get = [this] { return modePanel()->nightLbl; };
    m_outlets.navigateChooseView_outlet.get = [this] { return static_cast<QWidget *>(navigatePanel()); };
    m_outlets.pickerView_outlet.get = [this] { return navigatePanel()->pickerView_outlet; };
    m_outlets.bookmarksChooseView_outlet.get = [this] { return static_cast<QWidget *>(bookmarksPanel()); };
    m_outlets.myTableView_outlet.get = [this] { return bookmarksPanel()->myTableView_outlet; };
    m_outlets.myTableHeader_outlet.get = [this] { return bookmarksPanel()->myTableHeader_outlet; };
    m_outlets.bookmarksTitle.get = [this] { return bookmarksPanel()->bookmarksTitle; };
    m_outlets.removeBookMarkBtn.get = [this] { return bookmarksPanel()->removeBookMarkBtn; };
    m_outlets.view_reciterOptionsView.get = [this] { return static_cast<QWidget *>(reciterPanel()); };
    m_outlets.reciterBtn0.get = [this] { return reciterPanel()->reciterBtn0; };
    m_outlets.reciterBtn1.get = [this] { return reciterPanel()->reciterBtn1; };
    m_outlets.reciterBtn2.get = [this] { return reciterPanel()->reciterBtn2; };
    m_outlets.reciterBtn3.get = [this] { return reciterPanel()->reciterBtn3; };
    m_outlets.removeReciterBtn.get = [this] { return reciterPanel()->removeReciterBtn; };
    m_outlets.QuranTextField_outlet.get = [this] { return quranTextField(); };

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
// The menus and panels, built on first use

PageTopMenu *ReadControllerTarvel::topMenu() {
    if (!m_topMenu) {
        // Both menus at once: they come and go together. Built over the page and titles and
        // under any panel already built, as the screen stacked them when it held them.
        auto *top = m_topMenu = new PageTopMenu(this);
        wire(top->backBtn_outlet, &ReadControllerTarvel::backButton_Action);
        wire(top->bookMarkBtn_outlet, &ReadControllerTarvel::bookMark_Action);
        auto *bottom = m_bottomMenu = new PageBottomMenu(this);
        for (QAbstractButton *option :
             {bottom->bottomOptionBtn1, bottom->bottomOptionBtn2, bottom->bottomOptionBtn3,
              bottom->bottomOptionBtn4, bottom->bottomOptionBtn5})
            wire(option, &ReadControllerTarvel::bottomMenu_Action);
        if (m_activeMenuOption)
            ActivateBottomMenuOption(*m_activeMenuOption);
        for (QWidget *panel : builtPanels())
            panel->raise();
        layoutScreen();
    }
    return m_topMenu;
}

PageBottomMenu *ReadControllerTarvel::bottomMenu() {
    topMenu();
    return m_bottomMenu;
}

int ReadControllerTarvel::bottomMenuTop() const {
    if (m_bottomMenu)
        return m_bottomMenu->y(); // where it stands, moving or not
    return m_menusShown ? height() - readerlook::kPageMenuHeight : height() + readerlook::kPageMenuHeight;
}

PageAudioPanel *ReadControllerTarvel::audioPanel() {
    if (m_audioPanel)
        return m_audioPanel;
    auto *panel = m_audioPanel = new PageAudioPanel(this);
    for (QAbstractButton *button :
         {panel->backPlayBtn_outlet, panel->playStopBtn_outlet, panel->nextPlayBtn_outlet})
        wire(button, &ReadControllerTarvel::audioBtnsAction_outlet);
    for (QAbstractButton *button :
         {panel->repeatBtn_outlet, panel->continuousBtn_outlet, panel->reciterBtn_outlet})
        wire(button, &ReadControllerTarvel::reciteOption_Action);
    if (m_recitationLabel != 0)
        colorTaggedLabels(panel, m_recitationLabel, m_recitationLabel == 101 ? 102 : 101);
    if (!m_repeatCountText.isNull())
        panel->repeatCountLil_outlet->setText(m_repeatCountText);
    paintPlayPanel();
    layoutScreen();
    return panel;
}

PageFontPanel *ReadControllerTarvel::fontPanel() {
    if (m_fontPanel)
        return m_fontPanel;
    auto *panel = m_fontPanel = new PageFontPanel(this);
    platform::Slider *font = panel->fontSlider_outlet;
    font->setMinimumValue(m_fontSliderMinimum);
    font->setMaximumValue(m_fontSliderMaximum);
    font->setValue(m_fontSliderValue, false);
    platform::Slider *brightness = panel->brightnessSlider_outlet;
    brightness->setMinimumValue(0.3);
    brightness->setMaximumValue(1.0);
    brightness->setValue(m_brightnessValue, false);
    connect(font, &platform::Slider::userChangedValue, this, [this, font] { fontValueChanged_Action(font); });
    connect(brightness, &platform::Slider::userChangedValue, this,
            [this, brightness] { brightnessValueChanged_outlet(brightness); });
    layoutScreen();
    return panel;
}

PageModePanel *ReadControllerTarvel::modePanel() {
    if (m_modePanel)
        return m_modePanel;
    auto *panel = m_modePanel = new PageModePanel(this);
    wire(panel->dayBtn_outlet, &ReadControllerTarvel::dayBtn_Action);
    wire(panel->nightBtn_outlet, &ReadControllerTarvel::dayBtn_Action);
    if (m_modeLabel != 0)
        colorTaggedLabels(panel, m_modeLabel, m_modeLabel == 101 ? 102 : 101);
    styleModePanel(isDayLook());
    layoutScreen();
    return panel;
}

PageNavigatePanel *ReadControllerTarvel::navigatePanel() {
    if (m_navigatePanel)
        return m_navigatePanel;
    auto *panel = m_navigatePanel = new PageNavigatePanel(this);
    platform::PickerView *picker = panel->pickerView_outlet;
    picker->setDataSource([this] { return pickerView_numberOfRowsInComponent(0); },
                          [this](int row) { return pickerView_titleForRow_forComponent(row, 0); });
    connect(picker, &platform::PickerView::didSelectRow, this,
            &ReadControllerTarvel::pickerView_didSelectRow_inComponent);
    picker->reloadAllComponents();
    // The surah picker in the look's ground and ink, so that it does not stay white at night.
    readerlook::styleList(picker, readerlook::scheme(isDayLook()));
    layoutScreen();
    selectSurahOfPageInPicker();
    return panel;
}

PageBookmarksPanel *ReadControllerTarvel::bookmarksPanel() {
    if (m_bookmarksPanel)
        return m_bookmarksPanel;
    auto *panel = m_bookmarksPanel = new PageBookmarksPanel(this);
    // The list's header moves into the list: coloured by palette, since a style sheet would have
    // the whole header styled again on the move.
    platform::setBackgroundColor(panel, QColor(0xe9, 0xe4, 0xd6));
    platform::setBackgroundColor(panel->myTableHeader_outlet, QColor(0x0f, 0x3d, 0x2e));
    platform::setTextColor(panel->bookmarksTitle, QColor(0xf3, 0xe6, 0xc4));
    // Close is a quiet action on the header's green, tall enough for a finger within the header.
    panel->bookmarksHeaderLayout->setContentsMargins(12, 4, 12, 4);
    readerlook::styleButton(panel->removeBookMarkBtn, readerlook::ButtonKind::Text, readerlook::Ground::Bar,
                            readerlook::Scheme::Day);
    wire(panel->removeBookMarkBtn, &ReadControllerTarvel::removeBookMarkView_Action);
    platform::TableView *list = panel->myTableView_outlet;
    list->setDataSource(this);
    list->setDelegate(this);
    list->setTableHeaderView(panel->myTableHeader_outlet);
    list->setAllowsMultipleSelectionDuringEditing(false);
    layoutScreen();
    return panel;
}

PageReciterPanel *ReadControllerTarvel::reciterPanel() {
    if (m_reciterPanel)
        return m_reciterPanel;
    auto *panel = m_reciterPanel = new PageReciterPanel(this);
    for (QAbstractButton *button :
         {panel->reciterBtn0, panel->reciterBtn1, panel->reciterBtn2, panel->reciterBtn3})
        wire(button, &ReadControllerTarvel::QariOption_Action);
    wire(panel->removeReciterBtn, &ReadControllerTarvel::removeReciterView_Action);
    layoutScreen();
    return panel;
}

platform::ReadOnlyTextView *ReadControllerTarvel::quranTextField() {
    if (m_quranTextField)
        return m_quranTextField;
    m_quranTextField = new platform::ReadOnlyTextView(this);
    m_quranTextField->setObjectName(QStringLiteral("QuranTextField_outlet"));
    m_quranTextField->hide();
    m_quranTextField->setGeometry(ui->myQuranTable_outlet->geometry());
    platform::setViewAlpha(m_quranTextField, m_pageAlpha);
    return m_quranTextField;
}

QList<QWidget *> ReadControllerTarvel::builtPanels() const {
    QList<QWidget *> panels;
    for (QWidget *panel : std::initializer_list<QWidget *>{m_audioPanel, m_fontPanel, m_modePanel,
                                                           m_navigatePanel, m_bookmarksPanel})
        if (panel)
            panels << panel;
    return panels;
}

void ReadControllerTarvel::styleModePanel(bool day) {
    if (!m_modePanel)
        return;
    // The look that holds filled, the other outlined.
    readerlook::styleSegment(m_modePanel->dayBtn_outlet, day, readerlook::scheme(day), false);
    readerlook::styleSegment(m_modePanel->nightBtn_outlet, !day, readerlook::scheme(day), false);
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
    // The bundle's table does not change while the application runs: it is read once.
    static const QList<SurahInfo> surahs =
        readSurahInfoTable(platform::Paths::bundleResource(QStringLiteral("surahInfo.txt")));
    pickerArray = surahs;
    if (m_navigatePanel)
        m_navigatePanel->pickerView_outlet->reloadAllComponents();
}

// ---------------------------------------------------------------------------------------------
// Page load and the table

void ReadControllerTarvel::LoadAndSetQuranText() {
    pageNumber = clampPage(pageNumber);
    SelectedIndex = 0;
    LoadTopSurahNameAndJuzzName();
    selectSurahOfPageInPicker();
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
    ui->surahTopLabel_outlet->setText(topSurahTitle(last));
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
        keepVerseInView(m_followVerse, intended);
        m_followVerse = -1;
    }
    emit pageTableReloaded(m_tablePage);
}

// Each font registered or dropped makes Qt forget every font it had made ready (page fonts are
// read for shaping, but a text drawn with a stand-in registers them). Once the pages on either
// side are laid out, the fonts no longer wanted are dropped now, and the fonts a turn draws
// beside the page's text (the titles, the banners of the pages beside) made ready again, so that
// the turn finds them so.
void ReadControllerTarvel::warmFontsForTurns() {
    platform::FontRegistry::trim();
    QFontDatabase::families();
    const QFontMetricsF surahTitle(ui->surahTopLabel_outlet->font());
    const QFontMetricsF juzTitle(ui->juzzTopLabel_outlet->font());
    const bool day = isDayLook();
    const int width = ui->myQuranTable_outlet->viewport()->width();
    dropFarBanners();
    for (const int page : {pageNumber + 1, pageNumber - 1}) {
        if (page < PageVerseTable::kFirstPage || page > PageVerseTable::kLastPage)
            continue;
        const PageVerses &verses = m_pageVerseTable->verses(page);
        if (verses.isEmpty())
            continue;
        // A letter the titles' font lacks sends Qt through its fallback fonts.
        surahTitle.horizontalAdvance(topSurahTitle(verses.last()));
        juzTitle.horizontalAdvance(GetJuzNameFromPAge(verses.last().pageNumber));
        // The banners the turn shows, made now (a banner is three widgets and its title's fit).
        auto &banners = m_preparedBanners[page];
        for (const auto &[section, banner] : m_session->composer().bannersOf(page)) {
            if (const auto kept = banners.value(section); kept && kept->fits(banner.sura, width, day))
                continue;
            auto prepared = std::make_shared<PreparedBanner>();
            prepared->widget = makeBanner(banner, width, day);
            prepared->day = day;
            prepared->width = width;
            prepared->sura = banner.sura;
            banners.insert(section, prepared);
        }
    }
}

// The banners made for pages that are no longer beside the one shown go.
void ReadControllerTarvel::dropFarBanners() {
    for (auto it = m_preparedBanners.begin(); it != m_preparedBanners.end();)
        it = qAbs(it.key() - pageNumber) > 1 ? m_preparedBanners.erase(it) : std::next(it);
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
    keepVerseInView(index, table->contentOffset().y());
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

void ReadControllerTarvel::LoadDatOnQuranTextField_ofIndex(platform::JustifiedTextView *textView,
                                                           int section) {
    const reading::ComposedSection *composed = m_snapshot ? m_snapshot->section(section) : nullptr;
    FinalAttrString = composed ? composed->text : nullptr;
    applyLook();
    if (QPalette palette = textView->palette(); palette.color(QPalette::WindowText) != ink()) {
        palette.setColor(QPalette::WindowText, ink());
        textView->setPalette(palette);
    }
    textView->setInk(ink());
    textView->setMarkedKey(recitedIndex(), Qt::cyan);
    textView->setLeadLine(composed ? composed->leadLine : nullptr);
    textView->setTextLayout(FinalAttrString);
}

QSize ReadControllerTarvel::getCellHeight_ofIndex(int width, int section) {
    applyLook();
    const reading::ComposedSection *composed = m_snapshot ? m_snapshot->section(section) : nullptr;
    return QSize(width, composed ? composed->rowHeight : 2 * kTextMargin);
}

int ReadControllerTarvel::numberOfSectionsInTableView(platform::TableView *tableView) {
    return platform::viewTag(tableView) == kPageTableTag ? (m_snapshot ? int(m_snapshot->sections.size()) : 0)
                                                         : 1;
}

int ReadControllerTarvel::tableView_numberOfRowsInSection(platform::TableView *tableView, int) {
    return platform::viewTag(tableView) == kPageTableTag ? 1 : int(bookMark_Array.size());
}

platform::TableViewCell *
ReadControllerTarvel::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                      const platform::IndexPath &indexPath) {
    if (platform::viewTag(tableView) == kPageTableTag) {
        auto *cell =
            static_cast<ReadCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ReadCell")));
        if (!cell) {
            cell = new ReadCell;
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            cell->setBackgroundColor(QColor());
        }
        platform::JustifiedTextView *text = cell->readTextView_outlet;
        text->setFixedWidth(textWidth());
        text->setContentsMargins(0, kTextMargin, 0, kTextMargin);
        LoadDatOnQuranTextField_ofIndex(text, indexPath.section);
        return cell;
    }

    auto *cell = static_cast<BookMarkCell1 *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("BookMarkCell1")));
    if (!cell) {
        cell = new BookMarkCell1;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(QColor(195, 196, 199));
        QPushButton *button = cell->deleteButton_Outlet;
        connect(button, &QPushButton::clicked, this, [this, button] { deleteBookMarkedIcon(button); });
    }
    const PageBookmark &bookmark = bookMark_Array.at(indexPath.row);
    platform::setViewTag(cell->deleteButton_Outlet, indexPath.row);
    cell->surahName_outlet->setText(bookmark.surah);
    cell->surahPage_outlet->setText(bookmark.page);
    return cell;
}

int ReadControllerTarvel::tableView_heightForRowAtIndexPath(platform::TableView *tableView,
                                                            const platform::IndexPath &indexPath) {
    if (platform::viewTag(tableView) != kPageTableTag)
        return platform::Device::pick(platform::look::kRowHeight, 70);
    return getCellHeight_ofIndex(textWidth(), indexPath.section).height();
}

int ReadControllerTarvel::tableView_heightForHeaderInSection(platform::TableView *tableView, int section) {
    if (platform::viewTag(tableView) != kPageTableTag)
        return 1;
    const reading::ComposedSection *composed = m_snapshot ? m_snapshot->section(section) : nullptr;
    return composed ? composed->headerHeight : 1;
}

QWidget *ReadControllerTarvel::tableView_viewForHeaderInSection(platform::TableView *tableView, int section) {
    if (platform::viewTag(tableView) != kPageTableTag ||
        tableView_heightForHeaderInSection(tableView, section) <= 1)
        return nullptr;
    const reading::BannerTitle &banner = m_snapshot->section(section)->banner;
    const bool day = isDayLook();
    const int width = tableView->viewport()->width();
    // One made while the reader was idle, if it is this one.
    auto &prepared = m_preparedBanners[m_snapshot->page];
    if (auto found = prepared.find(section); found != prepared.end()) {
        const std::shared_ptr<PreparedBanner> kept = *found;
        prepared.erase(found);
        if (kept->fits(banner.sura, width, day))
            return std::exchange(kept->widget, nullptr);
    }
    return makeBanner(banner, width, day);
}

void ReadControllerTarvel::tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) {
    if (platform::viewTag(tableView) == kPageTableTag || indexPath.row < 0 ||
        indexPath.row >= bookMark_Array.size())
        return;
    const PageBookmark bookmark = bookMark_Array.at(indexPath.row);
    RemoveAllSubviews();
    pageNumber = clampPage(integerOf(bookmark.page));
    if (isPlayerPlaying()) {
        SelectedIndex = 0;
        PlayAudioOfArrayIndex(0);
    }
    LoadAndSetQuranText();
}

QString ReadControllerTarvel::getSurahNameFromPage(int page) const {
    return surahNameOfPage(pickerArray, page);
}

QString ReadControllerTarvel::GetJuzNameFromPAge(int page) const {
    return juzNameOfPage(page);
}

// ---------------------------------------------------------------------------------------------
// The surah picker

int ReadControllerTarvel::pickerView_numberOfRowsInComponent(int) const {
    return int(pickerArray.size());
}

QString ReadControllerTarvel::pickerView_titleForRow_forComponent(int row, int) const {
    return row >= 0 && row < pickerArray.size() ? pickerArray[row].name : QString();
}

// The picker shows the surah of the page shown: the row picked last while its surah is on the
// page, else the surah the title names (the page's last verse's).
void ReadControllerTarvel::selectSurahOfPageInPicker() {
    // A picker not built yet is set when it is.
    if (!m_navigatePanel)
        return;
    platform::PickerView *picker = m_navigatePanel->pickerView_outlet;
    const PageVerses &verses = pageVerses();
    if (verses.isEmpty() || pickerArray.isEmpty())
        return;
    auto onPage = [&verses](int surah) {
        for (const PageVerse &verse : verses)
            if (verse.suraNumber == surah)
                return true;
        return false;
    };
    int row = picker->selectedRowInComponent(0);
    if (row < 0 || row >= pickerArray.size() || !onPage(integerOf(pickerArray[row].number))) {
        const int surah = verses.last().suraNumber;
        row = -1;
        for (int i = 0; i < pickerArray.size() && row < 0; ++i)
            if (integerOf(pickerArray[i].number) == surah)
                row = i;
        if (row < 0)
            return;
    }
    picker->selectRow(row, 0, false);
}

void ReadControllerTarvel::pickerView_didSelectRow_inComponent(int row, int) {
    if (m_closed || row < 0 || row >= pickerArray.size())
        return;
    const SurahInfo &info = pickerArray[row];
    SurahScrollTarget = integerOf(info.number);
    pageNumber = clampPage(integerOf(info.sPage));
    int started = -1;
    if (isPlayerPlaying()) {
        const PageVerses &verses = pageVerses();
        for (int i = 0; i < verses.size(); ++i)
            if (verses[i].suraNumber == SurahScrollTarget) {
                started = i;
                break;
            }
        if (started >= 0) {
            SelectedIndex = started;
            PlayAudioOfArrayIndex(started);
        }
    }
    LoadAndSetQuranText();
    if (started >= 0)
        SelectedIndex = started;
}

// ---------------------------------------------------------------------------------------------
// Keeping the recited verse in view

// Where a verse of the page lies in the page table (content coordinates), with the surah's
// banner when it is the first verse of its section. The verse is read from its cell's laid-out
// text; a row not laid out in a cell yet is cut in proportion to the lengths of the section's
// verses, with a line's room above and two below for the estimate.
QRect ReadControllerTarvel::verseRectInTable(int index) const {
    const PageVerses &verses = pageVerses();
    platform::TableView *table = ui->myQuranTable_outlet;
    for (int section = 0; section < m_sections.size(); ++section) {
        const QList<int> &members = m_sections[section].verses;
        if (!members.contains(index))
            continue;
        QRect verse;
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({section, 0}));
        if (platform::JustifiedTextView *text = cell ? cell->readTextView_outlet : nullptr) {
            for (const QRect &line : text->rectsForKey(index))
                verse |= line;
            if (!verse.isEmpty())
                verse = QRect(0, verse.top(), text->width(), verse.height())
                            .translated(0, text->mapTo(table->viewport(), QPoint(0, 0)).y() +
                                               table->contentOffset().y());
        }
        if (verse.isEmpty()) {
            QList<int> lengths;
            for (const int i : members)
                lengths << int(verses[i].text.size()) + 4; // and its end mark
            const int line = verseMargin();
            verse = verseinview::estimateInRow(table->rectForRowAtIndexPath({section, 0}), lengths,
                                               int(members.indexOf(index)), line, 2 * line);
        }
        // A section's first verse comes with the surah's banner above it, where both fit.
        const int bannerTop = table->rectForSection(section).top();
        if (members.first() == index && !verse.isEmpty() &&
            verse.bottom() + 1 - bannerTop <= table->viewport()->height())
            verse.setTop(bannerTop);
        return verse;
    }
    return {};
}

// A line of the page text: the room left around a verse whose place is estimated.
int ReadControllerTarvel::verseMargin() const {
    if (const auto shaping = versetext::shapingFont(pageNumber, size)) {
        const QRawFont &raw = shaping->rawFont();
        return qRound(raw.ascent() + raw.descent() + raw.leading());
    }
    return QFontMetrics(font()).lineSpacing();
}

// Leaves the page where it is going while the verse is in view; otherwise brings the verse's
// start to the top, which shows the most of it.
void ReadControllerTarvel::keepVerseInView(int index, int intended) {
    platform::TableView *table = ui->myQuranTable_outlet;
    const QRect verse = verseRectInTable(index);
    if (verse.isEmpty())
        return;
    const int view = table->viewport()->height();
    const int offset =
        verseinview::offsetShowing(verse, intended, view, table->contentSize().height() - view);
    if (offset != table->contentOffset().y() || table->isScrollAnimating())
        table->setContentOffset(QPoint(0, offset), true);
}

// The open recitation panel lies over the bottom of the page: the page ends above it, so that
// every verse can be scrolled into view.
void ReadControllerTarvel::fitPageAboveBottomPanels() {
    platform::TableView *table = ui->myQuranTable_outlet;
    int bottom = height();
    if (m_menusShown && m_bottomMenu && m_bottomMenu->isVisible())
        bottom = m_bottomMenu->y();
    if (m_audioPanel && m_audioPanel->isVisible())
        bottom = qMin(bottom, m_audioPanel->y());
    table->resize(table->width(), qMax(0, bottom - table->y()));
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
    if (m_navigatePanel)
        readerlook::styleList(m_navigatePanel->pickerView_outlet, readerlook::scheme(day));
    styleModePanel(day);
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
    layoutTitles();

    // The menus and panels come and go by sliding: their places are set here, what is inside
    // them by their interface files' layouts.
    if (PageTopMenu *top = m_topMenu) {
        // Over the titles band, whatever its height.
        const int band = titlesHeight();
        top->setGeometry(0, m_menusShown ? 0 : -band, w, band);
    }
    if (PageBottomMenu *bottom = m_bottomMenu)
        bottom->setGeometry(0, m_menusShown ? h - bottom->height() : h + bottom->height(), w,
                            bottom->height());
    const int bottomHeight = m_bottomMenu ? m_bottomMenu->height() : readerlook::kPageMenuHeight;

    const int titles = titlesHeight();
    const int tableHeight = m_menusShown ? h - titles - bottomHeight : h - titles;
    ui->myQuranTable_outlet->setGeometry(0, titles, w, qMax(0, tableHeight));
    if (m_quranTextField)
        m_quranTextField->setGeometry(ui->myQuranTable_outlet->geometry());

    // The panels built so far; one built later is laid out when it is.
    for (QWidget *panel :
         std::initializer_list<QWidget *>{m_audioPanel, m_fontPanel, m_modePanel, m_navigatePanel})
        if (panel)
            panel->setGeometry(0, bottomMenuTop() - panel->height(), w, panel->height());
    for (QWidget *cover : std::initializer_list<QWidget *>{m_bookmarksPanel, m_reciterPanel})
        if (cover)
            cover->setGeometry(rect());
}

void ReadControllerTarvel::setUserInteractionEnabled(bool enabled) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ReadControllerTarvel::placeAboveBottomMenu(QWidget *panel) {
    panel->setGeometry(panel->x(), bottomMenuTop() - panel->height(), width(), panel->height());
    panel->show();
    panel->raise();
}

void ReadControllerTarvel::layoutTitles() {
    // A right-to-left book: the arrow at the left turns to the next page, the one at the right
    // back; each sits on its own side and points outward. The band's layout keeps them at its
    // edges and the titles between them; each title is as tall as its texts need.
    titlesHeight();
    ui->surahTopLabel_outlet->setFixedHeight(m_titleHeights.first);
    ui->juzzTopLabel_outlet->setFixedHeight(m_titleHeights.second);
    m_screen->titlesBand->setGeometry(0, 0, width(), m_titleHeights.first + m_titleHeights.second);
}

// The band of the surah and juz titles over the page: tall enough for every title it can show.
int ReadControllerTarvel::titlesHeight() {
    if (m_titleHeights.first == 0) {
        QStringList surahs;
        for (int surah = 1; surah <= 114; ++surah)
            surahs << QStringLiteral("     سورة    ") + reading::TextComposer::surahName(QString::number(surah));
        QStringList juzs;
        for (int page = PageVerseTable::kFirstPage; page <= PageVerseTable::kLastPage; ++page)
            if (juzs.isEmpty() || juzs.last() != GetJuzNameFromPAge(page))
                juzs << GetJuzNameFromPAge(page);
        m_titleHeights = {titleHeightFor(ui->surahTopLabel_outlet->font(), surahs),
                          titleHeightFor(ui->juzzTopLabel_outlet->font(), juzs)};
    }
    return m_titleHeights.first + m_titleHeights.second;
}

void ReadControllerTarvel::ViewTapped(platform::TapRecognizer *) {
    if (m_closed || bookMarkViewOnTop != 0)
        return;
    RemoveAllSubviews();
    if (!m_topMenu || m_topMenu->isHidden())
        AddMenuView_Animation();
    else
        RemoveMenuView_Animation();
}

void ReadControllerTarvel::AddMenuView_Animation() {
    setUserInteractionEnabled(false);
    QWidget *top = topMenu();
    QWidget *bottom = bottomMenu();
    top->show();
    bottom->show();
    top->raise();
    bottom->raise();
    m_menusShown = true;
    QPointer<ReadControllerTarvel> self(this);
    platform::Animation::animateFrame(top, QRect(top->x(), 0, top->width(), top->height()), kMenuSeconds);
    platform::Animation::animateFrame(
        bottom, QRect(bottom->x(), height() - bottom->height(), bottom->width(), bottom->height()),
        kMenuSeconds, [self] {
            if (!self || self->m_closed)
                return;
            self->setUserInteractionEnabled(true);
            platform::TableView *table = self->ui->myQuranTable_outlet;
            table->resize(table->width(), self->height() - table->y() - self->m_bottomMenu->height());
            if (self->isAudioPlaying) {
                self->AddAudioView();
                self->bottomSelectedValue = 1;
                self->ActivateBottomMenuOption(1);
            }
        });
}

void ReadControllerTarvel::RemoveMenuView_Animation() {
    setUserInteractionEnabled(false);
    QWidget *top = topMenu();
    QWidget *bottom = bottomMenu();
    platform::TableView *table = ui->myQuranTable_outlet;
    table->resize(table->width(), height() - table->y());
    m_menusShown = false;
    QPointer<ReadControllerTarvel> self(this);
    platform::Animation::animateFrame(top, QRect(top->x(), -top->height(), top->width(), top->height()),
                                      kMenuSeconds);
    platform::Animation::animateFrame(
        bottom, QRect(bottom->x(), height() + bottom->height(), bottom->width(), bottom->height()),
        kMenuSeconds, [self] {
            if (!self || self->m_closed)
                return;
            self->setUserInteractionEnabled(true);
            self->m_topMenu->hide();
            self->m_bottomMenu->hide();
            self->ActivateBottomMenuOption(-1);
        });
}

void ReadControllerTarvel::bottomMenu_Action(QAbstractButton *sender) {
    const int t = platform::viewTag(sender);
    ActivateBottomMenuOption(t);
    RemoveAllSubviews();
    if (t < 1 || t > 5)
        return;
    if (bottomSelectedValue == t) {
        bottomSelectedValue = -1;
        if (t == 5)
            bookMarkViewOnTop = 0;
        return;
    }
    switch (t) {
    case 1:
        AddAudioView();
        break;
    case 2:
        AddFontView();
        break;
    case 3:
        AddModeView();
        break;
    case 4:
        AddNavigateView();
        break;
    default:
        AddBookMarksView();
        bookMarkViewOnTop = 1;
        break;
    }
    bottomSelectedValue = t;
}

void ReadControllerTarvel::ActivateBottomMenuOption(int tag) {
    m_activeMenuOption = tag;
    if (!m_bottomMenu)
        return; // drawn so when it is built
    for (QWidget *option : m_bottomMenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        for (QLabel *label : option->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            platform::setTextColor(label, platform::viewTag(label) == tag ? Qt::black : Qt::white);
}

void ReadControllerTarvel::AddFontView() {
    placeAboveBottomMenu(fontPanel());
}

void ReadControllerTarvel::AddModeView() {
    placeAboveBottomMenu(modePanel());
}

void ReadControllerTarvel::AddNavigateView() {
    placeAboveBottomMenu(navigatePanel());
    selectSurahOfPageInPicker();
}

void ReadControllerTarvel::RemoveAllSubviews() {
    for (QWidget *panel : builtPanels())
        panel->hide();
    bookMarkViewOnTop = 0;
    fitPageAboveBottomPanels();
}

void ReadControllerTarvel::colorTaggedLabels(QWidget *panel, int blackTag, int whiteTag) {
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (platform::viewTag(label) == blackTag)
            platform::setTextColor(label, Qt::black);
        else if (platform::viewTag(label) == whiteTag)
            platform::setTextColor(label, Qt::white);
    }
}

void ReadControllerTarvel::dayBtn_Action(QAbstractButton *sender) {
    const bool day = platform::viewTag(sender) == 1;
    Preferences::standard().setString(QStringLiteral("Day"), day ? QStringLiteral("1") : QStringLiteral("0"));
    m_modeLabel = day ? 101 : 102;
    if (m_modePanel)
        colorTaggedLabels(m_modePanel, m_modeLabel, day ? 102 : 101);
    LoadDatOnQuranTextField();
}

void ReadControllerTarvel::fontValueChanged_Action(platform::Slider *sender) {
    size = int(sender->value());
    LoadDatOnQuranTextField();
    Preferences::standard().setInteger(QStringLiteral("FontSize"), size);
}

void ReadControllerTarvel::brightnessValueChanged_outlet(platform::Slider *sender) {
    const double value = sender->value();
    m_brightnessValue = value;
    setPageAlpha(value);
    Preferences::standard().setReal(QStringLiteral("BrightnessValue"), value);
}

void ReadControllerTarvel::LoadSliderValues() {
    m_fontSliderMinimum = size;
    m_fontSliderMaximum = platform::Device::pick(30, 2 * size);
    m_fontSliderValue = size;
    m_brightnessValue = 1.0;
    if (m_fontPanel) {
        platform::Slider *font = m_fontPanel->fontSlider_outlet;
        font->setMinimumValue(m_fontSliderMinimum);
        font->setMaximumValue(m_fontSliderMaximum);
        font->setValue(m_fontSliderValue, false);
        platform::Slider *brightness = m_fontPanel->brightnessSlider_outlet;
        brightness->setMinimumValue(0.3);
        brightness->setMaximumValue(1.0);
        brightness->setValue(m_brightnessValue, false);
    }
}

// The page's opacity, on the page table and on the text field when there is one.
void ReadControllerTarvel::setPageAlpha(double alpha) {
    m_pageAlpha = alpha;
    if (m_quranTextField)
        platform::setViewAlpha(m_quranTextField, alpha);
    // Over the page's own ground, never the screen beneath (see TableView::setContentOpacity).
    ui->myQuranTable_outlet->setContentOpacity(alpha);
}

void ReadControllerTarvel::LoadUserPrefernces() {
    Preferences &defaults = Preferences::standard();
    // Stored values are kept to what the sliders can show; nothing or less than nothing means unset.
    const qint64 storedSize = defaults.integer(QStringLiteral("FontSize"));
    if (storedSize > 0) {
        size = int(qBound<qint64>(qint64(m_fontSliderMinimum), storedSize, qint64(m_fontSliderMaximum)));
        m_fontSliderValue = size;
        if (m_fontPanel)
            m_fontPanel->fontSlider_outlet->setValue(size, false);
    } else if (storedSize < 0) {
        platform::log(QStringLiteral("Ignoring the stored text size %1").arg(storedSize));
    }
    const double storedBrightness = defaults.real(QStringLiteral("BrightnessValue"));
    if (storedBrightness > 0) {
        // Kept to the brightness slider's range, as the slider keeps it.
        m_brightnessValue = qBound(0.3, storedBrightness, 1.0);
        if (m_fontPanel)
            m_fontPanel->brightnessSlider_outlet->setValue(m_brightnessValue, false);
        setPageAlpha(m_brightnessValue);
    } else if (storedBrightness < 0) {
        platform::log(QStringLiteral("Ignoring the stored brightness %1").arg(storedBrightness));
    }
    if (defaults.string(QStringLiteral("ReciteOption")) == QLatin1String("1")) {
        m_recitation->setContinuous(true);
        defaults.setString(QStringLiteral("ReciteOption"), QStringLiteral("1"));
        m_recitationLabel = 102;
        if (m_audioPanel)
            colorTaggedLabels(m_audioPanel, 102, 101);
    } else {
        m_recitation->setContinuous(false);
    }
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
            refreshPlayPanel(ClearPlaying::InNightLook);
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

void ReadControllerTarvel::refreshPlayPanel(ClearPlaying clear) {
    const bool day = isDayLook();
    const platform::AudioPlayer *player = m_recitation->player();
    const bool playing = player && player->rate() == 1;
    m_playPanelLook = day ? 1 : 0;
    m_showsPause = playing;
    paintPlayPanel();
    if (!playing &&
        ((clear == ClearPlaying::InDayLook && day) || (clear == ClearPlaying::InNightLook && !day)))
        isAudioPlaying = false;
}

void ReadControllerTarvel::showPauseImage() {
    m_showsPause = true;
    if (m_audioPanel)
        platform::Image::setButtonImage(m_audioPanel->playStopBtn_outlet,
                                        isDayLook() ? QStringLiteral("pause_white.png")
                                                    : QStringLiteral("pause.png"));
}

// The play panel as last refreshed: a panel not built yet is drawn so when it is.
void ReadControllerTarvel::paintPlayPanel() {
    PageAudioPanel *panel = m_audioPanel;
    if (!panel || m_playPanelLook < 0)
        return;
    const bool day = m_playPanelLook == 1;
    platform::Image::setButtonImage(
        panel->playStopBtn_outlet,
        m_showsPause ? (day ? QStringLiteral("pause_white.png") : QStringLiteral("pause.png"))
                     : (day ? QStringLiteral("play_white.png") : QStringLiteral("play.png")));
    platform::Image::setButtonImage(panel->nextPlayBtn_outlet, day ? QStringLiteral("forward_white.png")
                                                                   : QStringLiteral("forward.png"));
    platform::Image::setButtonImage(panel->backPlayBtn_outlet, day ? QStringLiteral("backward_white.png")
                                                                   : QStringLiteral("backward.png"));
    platform::setBackgroundColor(panel->playOptionsMainView_outlet, day ? Qt::black : Qt::white);
}

void ReadControllerTarvel::audioBtnsAction_outlet(QAbstractButton *sender) {
    audioButton(platform::viewTag(sender));
}

// The play panel's buttons by their tags; the headset's next track is the next-verse button.
void ReadControllerTarvel::audioButton(int tag) {
    if (m_closed)
        return;
    switch (tag) {
    case 2:
        if (isPlayerPlaying()) {
            m_recitation->pause();
            isAudioPlaying = false;
        } else {
            playSelectedVerseOrTurn();
        }
        refreshPlayPanel(ClearPlaying::Never);
        break;
    case 1:
        if (SelectedIndex >= 1) {
            SelectedIndex -= 1;
            PlayAudioOfArrayIndex(SelectedIndex);
            showPauseImage();
        } else if (pageNumber >= 2) {
            const int previous = int(m_pageVerseTable->verses(pageNumber - 1).size());
            backwardTurn();
            SelectedIndex = previous - 1;
            // A page without verses leaves nothing to start.
            if (SelectedIndex >= 0)
                PlayAudioOfArrayIndex(SelectedIndex);
            else
                SelectedIndex = 0;
        }
        break;
    case 3:
        SelectedIndex += 1;
        playSelectedVerseOrTurn();
        showPauseImage();
        break;
    default:
        break;
    }
}

void ReadControllerTarvel::reciteOption_Action(QAbstractButton *sender) {
    Preferences &defaults = Preferences::standard();
    switch (platform::viewTag(sender)) {
    case 1:
        m_recitation->setContinuous(false);
        defaults.setString(QStringLiteral("ReciteOption"), QStringLiteral("0"));
        m_recitationLabel = 101;
        if (m_audioPanel)
            colorTaggedLabels(m_audioPanel, 101, 102);
        m_repeatCountText = QString::number(m_recitation->cycleRepeatTimes());
        if (m_audioPanel)
            m_audioPanel->repeatCountLil_outlet->setText(m_repeatCountText);
        break;
    case 2:
        m_recitation->setContinuous(true);
        defaults.setString(QStringLiteral("ReciteOption"), QStringLiteral("1"));
        m_recitationLabel = 102;
        if (m_audioPanel)
            colorTaggedLabels(m_audioPanel, 102, 101);
        break;
    default:
        RemoveAllSubviews();
        QWidget *choice = reciterPanel();
        choice->setGeometry(rect());
        choice->show();
        choice->raise();
        break;
    }
}

void ReadControllerTarvel::QariOption_Action(QAbstractButton *sender) {
    Preferences::standard().setInteger(QStringLiteral("reciteOption"), platform::viewTag(sender));
    if (m_reciterPanel)
        m_reciterPanel->hide();
}

void ReadControllerTarvel::removeReciterView_Action(QAbstractButton *) {
    if (m_reciterPanel)
        m_reciterPanel->hide();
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
    placeAboveBottomMenu(audioPanel());
    fitPageAboveBottomPanels();
    refreshPlayPanel(ClearPlaying::InDayLook);
}

void ReadControllerTarvel::remoteControlReceivedWithEvent(const platform::RemoteControlEvent &event) {
    if (m_closed || event.type != platform::RemoteControlEvent::Type::RemoteControl)
        return;
    switch (event.subtype) {
    case platform::RemoteControlEvent::Play:
        playSelectedVerseOrTurn();
        break;
    case platform::RemoteControlEvent::Pause:
        // Before the first verse there is nothing to pause.
        if (m_recitation->player()) {
            m_recitation->pause();
            isAudioPlaying = false;
        }
        break;
    case platform::RemoteControlEvent::TogglePlayPause:
        if (m_recitation->player()) {
            const bool wasPlaying = m_recitation->isPlaying();
            m_recitation->pause();
            if (!wasPlaying)
                isAudioPlaying = false;
        }
        break;
    case platform::RemoteControlEvent::NextTrack:
        audioButton(3);
        break;
    case platform::RemoteControlEvent::PreviousTrack:
        if (SelectedIndex >= 1) {
            SelectedIndex -= 1;
            PlayAudioOfArrayIndex(SelectedIndex);
            showPauseImage();
        }
        break;
    default:
        break;
    }
    refreshPlayPanel(ClearPlaying::InNightLook);
}

// ---------------------------------------------------------------------------------------------
// Page bookmarks

void ReadControllerTarvel::bookMark_Action(QAbstractButton *) {
    const PageBookmark entry{QString::number(pageNumber), getSurahNameFromPage(pageNumber)};
    const bool added = PageBookmarks::add(Preferences::standard(), entry);
    platform::Alert::show(QStringLiteral("Kalevo"),
                          added ? QStringLiteral("Page and Surah has been book marked sucesfully.")
                                : QStringLiteral("You have already book marked this page."),
                          QStringLiteral("ok"));
}

void ReadControllerTarvel::AddBookMarksView() {
    PageBookmarksPanel *panel = bookmarksPanel();
    panel->setGeometry(rect());
    panel->show();
    panel->raise();
    bookMarkViewOnTop = 1;
    bookMark_Array = PageBookmarks::read(Preferences::standard());
    panel->myTableView_outlet->reloadData();
}

void ReadControllerTarvel::removeBookMarkView_Action(QAbstractButton *) {
    bookMarkViewOnTop = 0;
    if (m_bookmarksPanel)
        m_bookmarksPanel->hide();
    bottomSelectedValue = -1;
}

void ReadControllerTarvel::deleteBookMarkedIcon(QAbstractButton *sender) {
    const int row = platform::viewTag(sender);
    if (row < 0 || row >= bookMark_Array.size())
        return;
    // The entry shown in that row goes, found by its values, wherever it now is in the store.
    if (!PageBookmarks::remove(Preferences::standard(), bookMark_Array.at(row)))
        platform::log(
            QStringLiteral("The bookmark of page %1 was no longer stored").arg(bookMark_Array.at(row).page));
    bookMark_Array = PageBookmarks::read(Preferences::standard());
    bookmarksPanel()->myTableView_outlet->reloadData();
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
