#pragma once

#include "platform/AudioPlayer.h"
#include "platform/NowPlaying.h"
#include "platform/PickerView.h"
#include "platform/ReadOnlyTextView.h"
#include "platform/Slider.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "reader/PageBookmarks.h"
#include "reader/PageVerseTable.h"
#include "reading/Recitation.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class PageAudioPanel;
class PageFontSource;
class PlanProgress;
class PageBookmarksPanel;
class PageBottomMenu;
class PageTopMenu;
class PageFontPanel;
class PageModePanel;
class PageNavigatePanel;
class PageReciterPanel;

namespace platform {
class JustifiedTextLayout;
class JustifiedTextView;
class SwipeRecognizer;
class TapRecognizer;
} // namespace platform

namespace reading {
class PageSession;
class TextComposer;
struct PageSnapshot;
struct ScrollIntent;
} // namespace reading

namespace Ui {
class ReadControllerTarvelScreen;

// Every outlet of the page reader by its name. The menus' and panels' widgets are reached through
// the reader's accessors, so reading one builds its menu or panel.
class ReadControllerTarvel {
public:
    template <class W> class Outlet {
    public:
        std::function<W *()> get;
        operator W *() const { return get(); }
        W *operator->() const { return get(); }
    };

    // The screen's own widgets, built with it.
    QPushButton *topRightBtn_outlet = nullptr;
    QPushButton *topLeftBtn_outlet = nullptr;
    QLabel *surahTopLabel_outlet = nullptr;
    QLabel *juzzTopLabel_outlet = nullptr;
    platform::TableView *myQuranTable_outlet = nullptr;
    // PageTopMenu and PageBottomMenu: hidden until the first tap on the page
    Outlet<QWidget> topMenu_outlet;
    Outlet<QPushButton> backBtn_outlet;
    Outlet<QPushButton> bookMarkBtn_outlet;
    Outlet<QWidget> bottomMenu_outlet;
    Outlet<QWidget> bottomOption1;
    Outlet<QPushButton> bottomOptionBtn1;
    Outlet<QLabel> bottomOptionLbl1;
    Outlet<QWidget> bottomOption2;
    Outlet<QPushButton> bottomOptionBtn2;
    Outlet<QLabel> bottomOptionLbl2;
    Outlet<QWidget> bottomOption3;
    Outlet<QPushButton> bottomOptionBtn3;
    Outlet<QLabel> bottomOptionLbl3;
    Outlet<QWidget> bottomOption4;
    Outlet<QPushButton> bottomOptionBtn4;
    Outlet<QLabel> bottomOptionLbl4;
    Outlet<QWidget> bottomOption5;
    Outlet<QPushButton> bottomOptionBtn5;
    Outlet<QLabel> bottomOptionLbl5;
    // Never shown: built when asked for
    Outlet<platform::ReadOnlyTextView> QuranTextField_outlet;
    // PageAudioPanel
    Outlet<QWidget> audioChooseView_outlet;
    Outlet<QWidget> playOptionsMainView_outlet;
    Outlet<QPushButton> backPlayBtn_outlet;
    Outlet<QPushButton> playStopBtn_outlet;
    Outlet<QPushButton> nextPlayBtn_outlet;
    Outlet<QPushButton> repeatBtn_outlet;
    Outlet<QLabel> repeatLbl;
    Outlet<QLabel> repeatCountLil_outlet;
    Outlet<QPushButton> continuousBtn_outlet;
    Outlet<QLabel> continuousLbl;
    Outlet<QPushButton> reciterBtn_outlet;
    // PageFontPanel
    Outlet<QWidget> fontChooseView_outlet;
    Outlet<QLabel> fontSizeLbl;
    Outlet<platform::Slider> fontSlider_outlet;
    Outlet<QLabel> brightnessLbl;
    Outlet<platform::Slider> brightnessSlider_outlet;
    // PageModePanel
    Outlet<QWidget> modeChooseView_outlet;
    Outlet<QPushButton> dayBtn_outlet;
    Outlet<QLabel> dayLbl;
    Outlet<QPushButton> nightBtn_outlet;
    Outlet<QLabel> nightLbl;
    // PageNavigatePanel
    Outlet<QWidget> navigateChooseView_outlet;
    Outlet<platform::PickerView> pickerView_outlet;
    // PageBookmarksPanel
    Outlet<QWidget> bookmarksChooseView_outlet;
    Outlet<platform::TableView> myTableView_outlet;
    Outlet<QWidget> myTableHeader_outlet;
    Outlet<QLabel> bookmarksTitle;
    Outlet<QPushButton> removeBookMarkBtn;
    // PageReciterPanel
    Outlet<QWidget> view_reciterOptionsView;
    Outlet<QPushButton> reciterBtn0;
    Outlet<QPushButton> reciterBtn1;
    Outlet<QPushButton> reciterBtn2;
    Outlet<QPushButton> reciterBtn3;
    Outlet<QPushButton> removeReciterBtn;
};
} // namespace Ui

// The page reader: the printed pages one at a time, each verse in the font of its page, with
// page turns, menus and display settings, verse-by-verse recitation and page bookmarks.
// The home screen opens it at page 1; the reading plan at the plan page, with fromSchedule set
// to ScheduleMarker, so that turns away from the plan page move the plan page with them.
class ReadControllerTarvel : public platform::ViewController,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int ScheduleMarker = 786;

    // Loads the page table (the bundle's is parsed once per process and shared).
    explicit ReadControllerTarvel(QWidget *parent = nullptr);
    ~ReadControllerTarvel() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    Ui::ReadControllerTarvel *outlets() const { return ui; }
    // The player, the recited verse, the repeat count and continuous play.
    Recitation *recitation() const { return m_recitation; }

    // The menus, built together the first time they are asked for (the first tap on the page).
    PageTopMenu *topMenu();
    PageBottomMenu *bottomMenu();
    // The panels, each built the first time it is asked for (the first time the user opens it).
    PageAudioPanel *audioPanel();
    PageFontPanel *fontPanel();
    PageModePanel *modePanel();
    PageNavigatePanel *navigatePanel();
    PageBookmarksPanel *bookmarksPanel();
    PageReciterPanel *reciterPanel();
    // Never shown; kept for the brightness that it carries with the page.
    platform::ReadOnlyTextView *quranTextField();

    // ---- set by the opener before the push
    int pageNumber = 1;
    int fromSchedule = 0;

    // ---- screen state
    using SectionText = std::shared_ptr<const platform::JustifiedTextLayout>;
    int size = 25;               // point size of the page text
    int SelectedIndex = 0;       // the verse of the page to recite
    SectionText FinalAttrString; // the section text last given to a row
    platform::SwipeRecognizer *swipeLeft = nullptr;
    platform::SwipeRecognizer *swipeRight = nullptr;
    platform::TapRecognizer *tap = nullptr;
    QList<SurahInfo> pickerArray;
    QList<PageBookmark> bookMark_Array;
    int bottomSelectedValue = -1;
    int bookMarkViewOnTop = 0;
    bool isAudioPlaying = false; // a recitation is under way: the menus bring its panel back
    bool Forward = false;
    bool Backward = false;

    // ---- shared by every reader of the process
    struct VerseMark {
        int surah = 0;
        int verse = 0;
    };
    static VerseMark RecitedVerseMark; // the verse last started, drawn in cyan

    // ---- this reader's
    int SurahScrollTarget = 0; // surah to scroll to after a picker jump; below 1: none

    // ---- page text and layout
    void LoadCurrentView();
    void LoadPickerDataOfNavigation();
    void LoadAndSetQuranText();
    void LoadTopSurahNameAndJuzzName();
    void LoadDatOnQuranTextField();
    void reloadDataOfTable();
    void LoadDatOnQuranTextField_ofIndex(platform::JustifiedTextView *textView, int section);
    QSize getCellHeight_ofIndex(int width, int section);
    QString getSurahNameFromPage(int page) const;
    QString GetJuzNameFromPAge(int page) const;
    const PageVerses &pageVerses() const;
    // The page as the table draws it (null before the first build), and who composes it.
    const std::shared_ptr<const reading::PageSnapshot> &pageSnapshot() const { return m_snapshot; }
    reading::TextComposer &composer() const;
    reading::PageSession *session() const { return m_session; }

    // ---- tables (the page has tag 100; the other is the bookmark list)
    int numberOfSectionsInTableView(platform::TableView *tableView) override;
    int tableView_numberOfRowsInSection(platform::TableView *tableView, int section) override;
    platform::TableViewCell *tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath) override;
    int tableView_heightForRowAtIndexPath(platform::TableView *tableView,
                                          const platform::IndexPath &indexPath) override;
    int tableView_heightForHeaderInSection(platform::TableView *tableView, int section) override;
    QWidget *tableView_viewForHeaderInSection(platform::TableView *tableView, int section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView *tableView,
                                           const platform::IndexPath &indexPath) override;

    // ---- the surah picker
    int numberOfComponentsInPickerView() const { return 1; }
    int pickerView_numberOfRowsInComponent(int component) const;
    QString pickerView_titleForRow_forComponent(int row, int component) const;

public slots:
    void pickerView_didSelectRow_inComponent(int row, int component);

    // ---- turning, menus and display settings
    void swipeLeftAction(platform::SwipeRecognizer *recognizer);
    void swipeRightAction(platform::SwipeRecognizer *recognizer);
    void nextAndPreviousPage_Action(QAbstractButton *sender);
    void ViewTapped(platform::TapRecognizer *recognizer);
    void AddMenuView_Animation();
    void RemoveMenuView_Animation();
    void bottomMenu_Action(QAbstractButton *sender);
    void ActivateBottomMenuOption(int tag);
    void AddFontView();
    void AddModeView();
    void AddNavigateView();
    void RemoveAllSubviews();
    void dayBtn_Action(QAbstractButton *sender);
    void fontValueChanged_Action(platform::Slider *sender);
    void brightnessValueChanged_outlet(platform::Slider *sender);
    void LoadSliderValues();
    void LoadUserPrefernces();
    void backButton_Action(QAbstractButton *sender);

    // ---- recitation
    void PlayAudioOfArrayIndex(int index);
    void itemDidFinishPlaying();
    void observeValueForKeyPath_ofObject_change_context(platform::AudioPlayer::Status status);
    void audioBtnsAction_outlet(QAbstractButton *sender);
    void reciteOption_Action(QAbstractButton *sender);
    void QariOption_Action(QAbstractButton *sender);
    void removeReciterView_Action(QAbstractButton *sender);
    void AddAudioView();
    void remoteControlReceivedWithEvent(const platform::RemoteControlEvent &event);

    // ---- page bookmarks
    void bookMark_Action(QAbstractButton *sender);
    void AddBookMarksView();
    void removeBookMarkView_Action(QAbstractButton *sender);
    void deleteBookMarkedIcon(QAbstractButton *sender);

signals:
    // The page's sections are laid out in the table.
    void pageTableReloaded(int page);
    // The pages on either side of the one shown are laid out, ready for a turn.
    void sidePagesPrepared();
    // The verse just started is drawn marked on the page shown and kept in view.
    void recitedVerseMarked(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Which refreshes of the play panel also clear isAudioPlaying when nothing plays.
    enum class ClearPlaying { Never, InDayLook, InNightLook };

    PlanProgress *planProgress();
    void forwardTurn();
    void playSelectedVerseOrTurn();
    void backwardTurn();
    bool isPlayerPlaying() const;
    void wireRecitation();
    void recitationNeedsNext();
    void layoutTitles();
    void selectSurahOfPageInPicker();
    void showPageBusy();
    void hidePageBusy(bool animated);
    QRect verseRectInTable(int index) const;
    int verseMargin() const;
    void keepVerseInView(int index, int intended);
    void fitPageAboveBottomPanels();
    bool isDayLook() const;
    void applyLook();
    void refreshPlayPanel(ClearPlaying clear);
    void showPauseImage();
    reading::ScrollIntent takeScrollIntent();
    void showSnapshot(std::shared_ptr<const reading::PageSnapshot> snapshot, reading::ScrollIntent intent);
    void showConnectionAlert();
    QColor ink() const;       // the page text's colour in the look shown
    int recitedIndex() const; // the recited verse's index on the page shown, or -1
    void markRecitedVerse(int index);
    int titlesHeight();
    std::pair<int, int> m_titleHeights; // surah and juz titles, measured once
    void warmFontsForTurns();
    void dropFarBanners();
    int textWidth() const;
    void placeAboveBottomMenu(QWidget *panel);
    int bottomMenuTop() const;
    void setUserInteractionEnabled(bool enabled);
    void layoutScreen();
    void colorTaggedLabels(QWidget *panel, int blackTag, int whiteTag);

    void wire(QAbstractButton *button, void (ReadControllerTarvel::*action)(QAbstractButton *));
    void styleModePanel(bool day);
    void setPageAlpha(double alpha);
    void paintPlayPanel();
    void audioButton(int tag);
    QList<QWidget *> builtPanels() const;

    Recitation *const m_recitation;
    Ui::ReadControllerTarvelScreen *m_screen = nullptr;
    Ui::ReadControllerTarvel m_outlets;
    Ui::ReadControllerTarvel *const ui = &m_outlets;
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
    // What the panels show, kept while they are not built and given to them when they are.
    double m_pageAlpha = 1.0;
    double m_fontSliderMinimum = 25;
    double m_fontSliderMaximum = 30;
    double m_fontSliderValue = 25;
    double m_brightnessValue = 1.0;
    int m_recitationLabel = 0; // the recitation mode label drawn black: 101, 102, or 0 as built
    int m_modeLabel = 0;       // the look label drawn black: 101, 102, or 0 as built
    QString m_repeatCountText; // null until the repeat count is first shown
    int m_playPanelLook = -1;  // the play panel's look at its last refresh: 1 day, 0 night, -1 none
    bool m_showsPause = false; // the play/pause button shows the pause image
    std::shared_ptr<const PageVerseTable> m_pageVerseTable;
    // The road of a page: its font asked for, its sections composed, the pages beside prepared.
    reading::PageSession *const m_session;
    std::shared_ptr<const reading::PageSnapshot> m_snapshot; // what the page table shows
    QList<SurahSection> m_sections; // of the page being built
    std::unique_ptr<PlanProgress> m_planProgress;
    bool m_closed = false;

    bool m_waitingForFont = false; // the page is covered until a font request answers
    int m_followVerse = -1;        // the verse just started, to keep in view at the next build
    int m_tablePage = 0;           // the page the table was last built for

    int m_look = -1;          // 1 day, 0 night, -1 not applied yet
    int m_builtTextWidth = 0; // the text column's width at the last build
    bool m_menusShown = false;

    // A surah banner made while the reader was idle, for the look and width it was made in; one
    // no table took goes with it.
    struct PreparedBanner {
        QWidget *widget = nullptr;
        bool day = true;
        int width = 0;
        QString sura;
        PreparedBanner() = default;
        PreparedBanner(const PreparedBanner &) = delete;
        PreparedBanner &operator=(const PreparedBanner &) = delete;
        ~PreparedBanner() { delete widget; }
        bool fits(const QString &forSura, int forWidth, bool forDay) const {
            return widget && sura == forSura && width == forWidth && day == forDay;
        }
    };
    // The banners made while the reader was idle, by page and section.
    QHash<int, QHash<int, std::shared_ptr<PreparedBanner>>> m_preparedBanners;
};
