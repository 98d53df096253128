#pragma once

// The page reader's menus and panels as the user meets them: each built the first time it is
// asked for and wired to the reader's actions, what it shows kept while it is not built (the
// sliders' range and values, the look chosen, the option drawn black, the page's opacity) and
// given to it when it is, its place in the window, the menus sliding in and out, the bottom
// menu's options opening and closing the panels, and the outlet table that reaches their widgets
// by name. The reader owns one and sends it what the user asked for; the play panel's painting
// (PagePlayPanel), the picker (PagePicker) and the bookmark list (PageBookmarksView) dress the
// panels they draw in.

#include <QList>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QWidget;
class ReadControllerTarvel;
class PageAudioPanel;
class PageBookmarksPanel;
class PageBottomMenu;
class PageFontPanel;
class PageModePanel;
class PageNavigatePanel;
class PageReciterPanel;
class PageTopMenu;

namespace platform {
class ReadOnlyTextView;
}

namespace Ui {
class ReadControllerTarvel;
}

class PageMenus {
public:
    explicit PageMenus(ReadControllerTarvel &reader);

    // The outlets of the menus and panels, each reaching its widget through the panel's maker.
    void fillOutlets(Ui::ReadControllerTarvel &outlets);

    // Both menus at once: they come and go together.
    PageTopMenu *topMenu();
    PageBottomMenu *bottomMenu();
    PageAudioPanel *audioPanel();
    PageFontPanel *fontPanel();
    PageModePanel *modePanel();
    PageNavigatePanel *navigatePanel();
    PageBookmarksPanel *bookmarksPanel();
    PageReciterPanel *reciterPanel();
    platform::ReadOnlyTextView *quranTextField();

    // The same, null while not built.
    PageTopMenu *builtTopMenu() const { return m_topMenu; }
    PageBottomMenu *builtBottomMenu() const { return m_bottomMenu; }
    PageAudioPanel *builtAudioPanel() const { return m_audioPanel; }
    PageFontPanel *builtFontPanel() const { return m_fontPanel; }
    PageModePanel *builtModePanel() const { return m_modePanel; }
    PageNavigatePanel *builtNavigatePanel() const { return m_navigatePanel; }
    PageBookmarksPanel *builtBookmarksPanel() const { return m_bookmarksPanel; }
    PageReciterPanel *builtReciterPanel() const { return m_reciterPanel; }
    QList<QWidget *> builtPanels() const;

    // The menus' and panels' places for the window's size, the titles band being `titles` high;
    // the page table's height is left to the reader.
    void layout(int titles);
    bool menusShown() const { return m_menusShown; }
    int bottomMenuTop() const;
    int bottomMenuHeight() const;
    void placeAboveBottomMenu(QWidget *panel);
    // The page ends above the bottom menu and the open recitation panel.
    void fitPageAboveBottomPanels();

    void addMenus();    // slides them in
    void removeMenus(); // slides them out
    void bottomMenuAction(int tag);
    void activateOption(int tag);
    void addFontView();
    void addModeView();
    void addNavigateView();
    void removeAll();

    // The look's colours on the mode panel, and the chosen look's label black.
    void styleModePanel(bool day);
    void chooseLook(bool day);
    static void colorTaggedLabels(QWidget *panel, int blackTag, int whiteTag);

    // The sliders' range and values for the reader's text size, then the stored preferences.
    void loadSliderValues(int size);
    void setFontValue(int size);
    // The brightness kept for the slider, and moved onto it when it is not the slider that moved.
    void setBrightness(double value, bool moveSlider);
    double fontSliderMinimum() const { return m_fontSliderMinimum; }
    double fontSliderMaximum() const { return m_fontSliderMaximum; }
    // The page's opacity, on the page table and on the text field when there is one.
    void setPageAlpha(double alpha);

private:
    template <class Panel, class Dress> Panel *built(Panel *&panel, Dress dress);
    void dressFontPanel(PageFontPanel *panel);
    void setUserInteractionEnabled(bool enabled);

    ReadControllerTarvel &m_reader;
    PageTopMenu *m_topMenu = nullptr;
    PageBottomMenu *m_bottomMenu = nullptr;
    std::optional<int> m_activeMenuOption; // the bottom menu's option drawn black, kept while it is not built
    PageAudioPanel *m_audioPanel = nullptr;
    PageFontPanel *m_fontPanel = nullptr;
    PageModePanel *m_modePanel = nullptr;
    PageNavigatePanel *m_navigatePanel = nullptr;
    PageBookmarksPanel *m_bookmarksPanel = nullptr;
    PageReciterPanel *m_reciterPanel = nullptr;
    platform::ReadOnlyTextView *m_quranTextField = nullptr;
    double m_pageAlpha = 1.0;
    double m_fontSliderMinimum = 25;
    double m_fontSliderMaximum = 30;
    double m_fontSliderValue = 25;
    double m_brightnessValue = 1.0;
    int m_modeLabel = 0; // the look label drawn black: 101, 102, or 0 as built
    bool m_menusShown = false;
};
