// The page reader's menus and panels: their makers and what they keep while not built, their
// places and slides, and the bottom menu's options (what each owns is said in PageMenus.h).

#include "reader/PageMenus.h"

#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/ReadOnlyTextView.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "reader/PageBookmarks.h"
#include "reader/PagePanels.h"
#include "reader/PagePicker.h"
#include "reader/PagePlayPanel.h"
#include "reader/ReadControllerTarvel.h"
#include "reader/ReaderLook.h"

#include <QLabel>

namespace {

// The length in seconds of each menu slide in addMenus and removeMenus.
constexpr double kMenuSeconds = 0.4;

} // namespace

PageMenus::PageMenus(ReadControllerTarvel &reader) : m_reader(reader) {}

// Installs the lookup that the outlets use to reach a holder widget. Each case calls its builder,
// so asking for a holder builds it on first use. Only a value outside the enum gets nullptr.
void PageMenus::fillOutlets(Ui::ReadControllerTarvel &outlets) {
    using Holder = Ui::ReadControllerTarvel::Holder;
    outlets.holder = [this](Holder holder) -> QWidget * {
        switch (holder) {
        case Holder::TopMenu:
            return topMenu();
        case Holder::BottomMenu:
            return bottomMenu();
        case Holder::AudioPanel:
            return audioPanel();
        case Holder::FontPanel:
            return fontPanel();
        case Holder::ModePanel:
            return modePanel();
        case Holder::NavigatePanel:
            return navigatePanel();
        case Holder::BookmarksPanel:
            return bookmarksPanel();
        case Holder::ReciterPanel:
            return reciterPanel();
        case Holder::QuranTextField:
            return quranTextField();
        }
        return nullptr;
    };
}

// ---------------------------------------------------------------------------------------------
// Built on first use

PageTopMenu *PageMenus::topMenu() {
    // Builds the menus once. m_bottomMenu is set here as well, which is why bottomMenu only has to
    // call this function.
    if (!m_topMenu) {
        // Both menus at once: they come and go together. Built over the page and titles and
        // under any panel already built, as the screen stacked them when it held them.
        auto *top = m_topMenu = new PageTopMenu(&m_reader);
        m_reader.wire(top->backBtn_outlet, &ReadControllerTarvel::backButton_Action);
        m_reader.wire(top->bookMarkBtn_outlet, &ReadControllerTarvel::bookMark_Action);
        auto *bottom = m_bottomMenu = new PageBottomMenu(&m_reader);
        for (QAbstractButton *option :
             {bottom->bottomOptionBtn1, bottom->bottomOptionBtn2, bottom->bottomOptionBtn3,
              bottom->bottomOptionBtn4, bottom->bottomOptionBtn5})
            m_reader.wire(option, &ReadControllerTarvel::bottomMenu_Action);
        // An option chosen before the menus existed is drawn now, because activateOption only
        // records the tag while there is no bottom menu.
        if (m_activeMenuOption)
            activateOption(*m_activeMenuOption);
        // Panels built earlier are raised again so they stay above the new menus.
        for (QWidget *panel : builtPanels())
            panel->raise();
        // The new menus get their places from layoutScreen.
        m_reader.layoutScreen();
    }
    return m_topMenu;
}

PageBottomMenu *PageMenus::bottomMenu() {
    // topMenu builds both menus, so m_bottomMenu is not null once it returns.
    topMenu();
    return m_bottomMenu;
}

// A panel built the first time it is asked for: made over the reader, dressed, and laid out.
template <class Panel, class Dress> Panel *PageMenus::built(Panel *&panel, Dress dress) {
    // panel is a reference to the member, so the member is already set when dress runs and when
    // layoutScreen places the panel.
    if (!panel) {
        panel = new Panel(&m_reader);
        dress(panel);
        m_reader.layoutScreen();
    }
    return panel;
}

PageAudioPanel *PageMenus::audioPanel() {
    return built(m_audioPanel, [this](PageAudioPanel *panel) { m_reader.m_playPanel->dress(panel); });
}

PageFontPanel *PageMenus::fontPanel() {
    return built(m_fontPanel, [this](PageFontPanel *panel) { dressFontPanel(panel); });
}

// The sliders take their range and value from the kept fields, so a panel built after
// loadSliderValues or setFontValue starts at those values. Changes the user makes are forwarded to
// the reader's handlers.
void PageMenus::dressFontPanel(PageFontPanel *panel) {
    platform::Slider *font = panel->fontSlider_outlet;
    font->setMinimumValue(m_fontSliderMinimum);
    font->setMaximumValue(m_fontSliderMaximum);
    font->setValue(m_fontSliderValue, false);
    platform::Slider *brightness = panel->brightnessSlider_outlet;
    // Brightness runs from 0.3 to 1.0, the same range loadSliderValues sets again.
    brightness->setMinimumValue(0.3);
    brightness->setMaximumValue(1.0);
    brightness->setValue(m_brightnessValue, false);
    ReadControllerTarvel *reader = &m_reader;
    QObject::connect(font, &platform::Slider::userChangedValue, reader,
                     [reader, font] { reader->fontValueChanged_Action(font); });
    QObject::connect(brightness, &platform::Slider::userChangedValue, reader,
                     [reader, brightness] { reader->brightnessValueChanged_outlet(brightness); });
}

PageModePanel *PageMenus::modePanel() {
    return built(m_modePanel, [this](PageModePanel *panel) {
        m_reader.wire(panel->dayBtn_outlet, &ReadControllerTarvel::dayBtn_Action);
        // Both buttons call dayBtn_Action.
        m_reader.wire(panel->nightBtn_outlet, &ReadControllerTarvel::dayBtn_Action);
        // 0 means no look has been chosen yet. Otherwise the chosen tag's labels go black and the
        // other tag's go white; after chooseLook(false), for example, labels tagged 102 are black
        // and those tagged 101 are white.
        if (m_modeLabel != 0)
            colorTaggedLabels(panel, m_modeLabel, m_modeLabel == 101 ? 102 : 101);
        styleModePanel(m_reader.isDayLook());
    });
}

PageNavigatePanel *PageMenus::navigatePanel() {
    // Returns early, so selectSurahOfPage below runs here only on the first build; addNavigateView
    // calls it again each time the panel is shown.
    if (m_navigatePanel)
        return m_navigatePanel;
    built(m_navigatePanel,
          [this](PageNavigatePanel *panel) { m_reader.m_picker->dress(panel->pickerView_outlet); });
    // Called after built, so the picker has already been dressed.
    m_reader.m_picker->selectSurahOfPage();
    return m_navigatePanel;
}

PageBookmarksPanel *PageMenus::bookmarksPanel() {
    return built(m_bookmarksPanel, [this](PageBookmarksPanel *panel) { m_reader.m_bookmarks->dress(panel); });
}

PageReciterPanel *PageMenus::reciterPanel() {
    return built(m_reciterPanel, [this](PageReciterPanel *panel) {
        for (QAbstractButton *button :
             {panel->reciterBtn0, panel->reciterBtn1, panel->reciterBtn2, panel->reciterBtn3})
            m_reader.wire(button, &ReadControllerTarvel::QariOption_Action);
        m_reader.wire(panel->removeReciterBtn, &ReadControllerTarvel::removeReciterView_Action);
    });
}

platform::ReadOnlyTextView *PageMenus::quranTextField() {
    if (m_quranTextField)
        return m_quranTextField;
    // Made on first request, hidden, laid over the page table, and given the alpha that
    // setPageAlpha last kept.
    m_quranTextField = new platform::ReadOnlyTextView(&m_reader);
    m_quranTextField->setObjectName(QStringLiteral("QuranTextField_outlet"));
    m_quranTextField->hide();
    m_quranTextField->setGeometry(m_reader.ui->myQuranTable_outlet->geometry());
    platform::setViewAlpha(m_quranTextField, m_pageAlpha);
    return m_quranTextField;
}

// Lists the slide-up panels and the bookmarks panel, not the reciter panel, so removeAll does not
// hide the reciter panel and topMenu does not raise it.
QList<QWidget *> PageMenus::builtPanels() const {
    QList<QWidget *> panels;
    for (QWidget *panel : std::initializer_list<QWidget *>{m_audioPanel, m_fontPanel, m_modePanel,
                                                           m_navigatePanel, m_bookmarksPanel})
        if (panel)
            panels << panel;
    return panels;
}

// ---------------------------------------------------------------------------------------------
// Places

void PageMenus::layout(int titles) {
    const int w = m_reader.width();
    const int h = m_reader.height();
    // The menus and panels come and go by sliding: their places are set here, what is inside
    // them by their interface files' layouts.
    if (PageTopMenu *top = m_topMenu) {
        // Over the titles band, whatever its height.
        top->setGeometry(0, m_menusShown ? 0 : -titles, w, titles);
    }
    // When hidden, the menu sits a full menu height below the reader's bottom edge, out of sight.
    if (PageBottomMenu *bottom = m_bottomMenu)
        bottom->setGeometry(0, m_menusShown ? h - bottom->height() : h + bottom->height(), w,
                            bottom->height());
    // The text field always follows the page table's place.
    if (m_quranTextField)
        m_quranTextField->setGeometry(m_reader.ui->myQuranTable_outlet->geometry());

    // The panels built so far; one built later is laid out when it is.
    for (QWidget *panel :
         std::initializer_list<QWidget *>{m_audioPanel, m_fontPanel, m_modePanel, m_navigatePanel})
        if (panel)
            panel->setGeometry(0, bottomMenuTop() - panel->height(), w, panel->height());
    // The slide-up panels above were placed on the bottom menu's current top. The bookmarks and
    // reciter panels cover the whole reader.
    for (QWidget *cover : std::initializer_list<QWidget *>{m_bookmarksPanel, m_reciterPanel})
        if (cover)
            cover->setGeometry(m_reader.rect());
}

int PageMenus::bottomMenuTop() const {
    // During a slide this is the animated position, so a panel placed at that moment sits on the
    // moving menu.
    if (m_bottomMenu)
        return m_bottomMenu->y(); // where it stands, moving or not
    // Before the menu is built, its expected top is used instead: a reader 800 tall with a menu
    // height of 50 gives 750 when shown and 850 when hidden.
    return m_menusShown ? m_reader.height() - readerlook::kPageMenuHeight
                        : m_reader.height() + readerlook::kPageMenuHeight;
}

int PageMenus::bottomMenuHeight() const {
    return m_bottomMenu ? m_bottomMenu->height() : readerlook::kPageMenuHeight;
}

void PageMenus::placeAboveBottomMenu(QWidget *panel) {
    // Keeps the panel's x and gives it the reader's full width.
    panel->setGeometry(panel->x(), bottomMenuTop() - panel->height(), m_reader.width(), panel->height());
    panel->show();
    panel->raise();
}

// The open recitation panel lies over the bottom of the page: the page ends above it, so that
// every verse can be scrolled into view.
void PageMenus::fitPageAboveBottomPanels() {
    platform::TableView *table = m_reader.ui->myQuranTable_outlet;
    // The page ends at the highest of the bottom edges in view. For example, a reader 800 tall, a
    // menu at 750, an audio panel at 600 and the table at y 60 give a table 540 tall; qMax keeps
    // the height from going negative.
    int bottom = m_reader.height();
    if (m_menusShown && m_bottomMenu && m_bottomMenu->isVisible())
        bottom = m_bottomMenu->y();
    if (m_audioPanel && m_audioPanel->isVisible())
        bottom = qMin(bottom, m_audioPanel->y());
    table->resize(table->width(), qMax(0, bottom - table->y()));
}

void PageMenus::setUserInteractionEnabled(bool enabled) {
    // While this is on, mouse events skip the reader and its children, so taps made during a slide
    // do nothing to it.
    m_reader.setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

// ---------------------------------------------------------------------------------------------
// The menus sliding, the options opening the panels

void PageMenus::addMenus() {
    // Input stays off for the slide and is turned back on in the completion below.
    setUserInteractionEnabled(false);
    QWidget *top = topMenu();
    QWidget *bottom = bottomMenu();
    top->show();
    bottom->show();
    top->raise();
    bottom->raise();
    // Set before the slide starts, so layout and bottomMenuTop treat the menus as shown from this
    // point on.
    m_menusShown = true;
    // The completion runs later; the QPointer and m_closed let it do nothing if the reader is gone
    // or closed by then.
    QPointer<ReadControllerTarvel> self(&m_reader);
    platform::Animation::animateFrame(top, QRect(top->x(), 0, top->width(), top->height()), kMenuSeconds);
    platform::Animation::animateFrame(
        bottom, QRect(bottom->x(), m_reader.height() - bottom->height(), bottom->width(), bottom->height()),
        kMenuSeconds, [self, this] {
            if (!self || self->m_closed)
                return;
            setUserInteractionEnabled(true);
            platform::TableView *table = self->ui->myQuranTable_outlet;
            // Once the slide ends, the table stops at the bottom menu.
            table->resize(table->width(), self->height() - table->y() - m_bottomMenu->height());
            // While audio is playing, the audio panel is reopened and option 1 is marked as
            // chosen.
            if (self->isAudioPlaying) {
                self->AddAudioView();
                self->bottomSelectedValue = 1;
                activateOption(1);
            }
        });
}

void PageMenus::removeMenus() {
    setUserInteractionEnabled(false);
    QWidget *top = topMenu();
    QWidget *bottom = bottomMenu();
    platform::TableView *table = m_reader.ui->myQuranTable_outlet;
    // The table grows to the bottom at once, before the menus have slid away.
    table->resize(table->width(), m_reader.height() - table->y());
    m_menusShown = false;
    QPointer<ReadControllerTarvel> self(&m_reader);
    platform::Animation::animateFrame(top, QRect(top->x(), -top->height(), top->width(), top->height()),
                                      kMenuSeconds);
    platform::Animation::animateFrame(
        bottom, QRect(bottom->x(), m_reader.height() + bottom->height(), bottom->width(), bottom->height()),
        kMenuSeconds, [self, this] {
            if (!self || self->m_closed)
                return;
            setUserInteractionEnabled(true);
            // The menus are hidden only after the slide ends, so the slide can be seen.
            m_topMenu->hide();
            m_bottomMenu->hide();
            // Tag -1 turns every option label white unless a label carries -1 itself.
            activateOption(-1);
        });
}

// t is the tag of an option from 1 to 5. Every tap colours that option and hides all panels.
// Tapping the option that is already open leaves everything closed and clears the choice; any
// other tap opens the option's panel. Tapping 2 twice, for example, first opens the font panel and
// then closes it with bottomSelectedValue set to -1. A t outside 1 to 5 only hides the panels.
void PageMenus::bottomMenuAction(int t) {
    activateOption(t);
    removeAll();
    if (t < 1 || t > 5)
        return;
    if (m_reader.bottomSelectedValue == t) {
        m_reader.bottomSelectedValue = -1;
        if (t == 5)
            m_reader.bookMarkViewOnTop = 0;
        return;
    }
    switch (t) {
    case 1:
        m_reader.AddAudioView();
        break;
    case 2:
        addFontView();
        break;
    case 3:
        addModeView();
        break;
    case 4:
        addNavigateView();
        break;
    // Because of the range check above, only t == 5 reaches here.
    default:
        m_reader.AddBookMarksView();
        m_reader.bookMarkViewOnTop = 1;
        break;
    }
    m_reader.bottomSelectedValue = t;
}

// The tag is remembered even with no menu, so topMenu can draw it once the menu is built.
void PageMenus::activateOption(int tag) {
    m_activeMenuOption = tag;
    if (!m_bottomMenu)
        return; // drawn so when it is built
    // Searches each direct child of the menu, then that child's direct label children: the label
    // whose tag matches goes black, the rest white.
    for (QWidget *option : m_bottomMenu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        for (QLabel *label : option->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            platform::setTextColor(label, platform::viewTag(label) == tag ? Qt::black : Qt::white);
}

void PageMenus::addFontView() {
    placeAboveBottomMenu(fontPanel());
}

void PageMenus::addModeView() {
    placeAboveBottomMenu(modePanel());
}

void PageMenus::addNavigateView() {
    // placeAboveBottomMenu also shows and raises the panel.
    placeAboveBottomMenu(navigatePanel());
    // The picker selects the shown page's surah every time the panel opens.
    m_reader.m_picker->selectSurahOfPage();
}

void PageMenus::removeAll() {
    // Once the panels are hidden, the table is fitted again to whatever is still in view.
    for (QWidget *panel : builtPanels())
        panel->hide();
    m_reader.bookMarkViewOnTop = 0;
    fitPageAboveBottomPanels();
}

// ---------------------------------------------------------------------------------------------
// Look and settings

void PageMenus::styleModePanel(bool day) {
    if (!m_modePanel)
        return;
    // The look that holds filled, the other outlined.
    readerlook::styleSegment(m_modePanel->dayBtn_outlet, day, readerlook::scheme(day), false);
    readerlook::styleSegment(m_modePanel->nightBtn_outlet, !day, readerlook::scheme(day), false);
}

void PageMenus::chooseLook(bool day) {
    // 101 tags the day labels and 102 the night ones, the same tags modePanel uses when it is
    // built.
    m_modeLabel = day ? 101 : 102;
    if (m_modePanel)
        colorTaggedLabels(m_modePanel, m_modeLabel, day ? 102 : 101);
}

void PageMenus::colorTaggedLabels(QWidget *panel, int blackTag, int whiteTag) {
    // Searches every descendant of the panel, not only direct children as activateOption does.
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (platform::viewTag(label) == blackTag)
            platform::setTextColor(label, Qt::black);
        else if (platform::viewTag(label) == whiteTag)
            platform::setTextColor(label, Qt::white);
    }
}

void PageMenus::loadSliderValues(int size) {
    m_fontSliderMinimum = size;
    // The minimum is the starting size, so the slider cannot go below it. For size 18, the maximum
    // is 30 or 36, as Device::pick chooses.
    m_fontSliderMaximum = platform::Device::pick(30, 2 * size);
    m_fontSliderValue = size;
    m_brightnessValue = 1.0;
    // A built panel is updated now; one built later reads the same fields in dressFontPanel.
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

void PageMenus::setFontValue(int size) {
    m_fontSliderValue = size;
    // Kept for a font panel built later, and shown at once on one that is already built.
    if (m_fontPanel)
        m_fontPanel->fontSlider_outlet->setValue(size, false);
}

void PageMenus::setBrightness(double value, bool moveSlider) {
    m_brightnessValue = value;
    // With moveSlider false, only the kept value changes; a font panel built later still starts
    // from it.
    if (moveSlider && m_fontPanel)
        m_fontPanel->brightnessSlider_outlet->setValue(m_brightnessValue, false);
}

void PageMenus::setPageAlpha(double alpha) {
    // Kept so that a text field made later gets the same alpha.
    m_pageAlpha = alpha;
    if (m_quranTextField)
        platform::setViewAlpha(m_quranTextField, alpha);
    // Over the page's own ground, never the screen beneath (see TableView::setContentOpacity).
    m_reader.ui->myQuranTable_outlet->setContentOpacity(alpha);
}
