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
class PageBanners;
class PageBookmarksView;
class PageMenus;
class PagePicker;
class PagePlayPanel;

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
// the menu or panel that holds them, found there by their object names, so reading one builds its
// menu or panel (PageMenus says how each holder is reached).
class ReadControllerTarvel {
public:
    enum class Holder {
        TopMenu,
        BottomMenu,
        AudioPanel,
        FontPanel,
        ModePanel,
        NavigatePanel,
        BookmarksPanel,
        ReciterPanel,
        QuranTextField,
    };
    // The holder built, or as it is; set once by the reader.
    std::function<QWidget *(Holder)> holder;

    template <class W> class Outlet {
    public:
        // With no name, the holder itself.
        Outlet(const ReadControllerTarvel *outlets, Holder holder, const char *name = nullptr)
            : m_outlets(outlets), m_holder(holder), m_name(name) {}
        W *get() const {
            QWidget *holder = m_outlets->holder(m_holder);
            return static_cast<W *>(m_name ? holder->findChild<QWidget *>(QLatin1String(m_name)) : holder);
        }
        operator W *() const { return get(); }
        W *operator->() const { return get(); }

    private:
        const ReadControllerTarvel *m_outlets;
        Holder m_holder;
        const char *m_name;
    };

    ReadControllerTarvel() = default;
    ReadControllerTarvel(const ReadControllerTarvel &) = delete;
    ReadControllerTarvel &operator=(const ReadControllerTarvel &) = delete;

    // The screen's own widgets, built with it.
    QPushButton *topRightBtn_outlet = nullptr;
    QPushButton *topLeftBtn_outlet = nullptr;
    QLabel *surahTopLabel_outlet = nullptr;
    QLabel *juzzTopLabel_outlet = nullptr;
    platform::TableView *myQuranTable_outlet = nullptr;
    // PageTopMenu and PageBottomMenu: hidden until the first tap on the page
    Outlet<QWidget> topMenu_outlet{this, Holder::TopMenu};
    Outlet<QPushButton> backBtn_outlet{this, Holder::TopMenu, "backBtn_outlet"};
    Outlet<QPushButton> bookMarkBtn_outlet{this, Holder::TopMenu, "bookMarkBtn_outlet"};
    Outlet<QWidget> bottomMenu_outlet{this, Holder::BottomMenu};
    Outlet<QWidget> bottomOption1{this, Holder::BottomMenu, "bottomOption1"};
    Outlet<QPushButton> bottomOptionBtn1{this, Holder::BottomMenu, "bottomOptionBtn1"};
    Outlet<QLabel> bottomOptionLbl1{this, Holder::BottomMenu, "bottomOptionLbl1"};
    Outlet<QWidget> bottomOption2{this, Holder::BottomMenu, "bottomOption2"};
    Outlet<QPushButton> bottomOptionBtn2{this, Holder::BottomMenu, "bottomOptionBtn2"};
    Outlet<QLabel> bottomOptionLbl2{this, Holder::BottomMenu, "bottomOptionLbl2"};
    Outlet<QWidget> bottomOption3{this, Holder::BottomMenu, "bottomOption3"};
    Outlet<QPushButton> bottomOptionBtn3{this, Holder::BottomMenu, "bottomOptionBtn3"};
    Outlet<QLabel> bottomOptionLbl3{this, Holder::BottomMenu, "bottomOptionLbl3"};
    Outlet<QWidget> bottomOption4{this, Holder::BottomMenu, "bottomOption4"};
    Outlet<QPushButton> bottomOptionBtn4{this, Holder::BottomMenu, "bottomOptionBtn4"};
    Outlet<QLabel> bottomOptionLbl4{this, Holder::BottomMenu, "bottomOptionLbl4"};
    Outlet<QWidget> bottomOption5{this, Holder::BottomMenu, "bottomOption5"};
    Outlet<QPushButton> bottomOptionBtn5{this, Holder::BottomMenu, "bottomOptionBtn5"};
    Outlet<QLabel> bottomOptionLbl5{this, Holder::BottomMenu, "bottomOptionLbl5"};
    // Never shown: built when asked for
    Outlet<platform::ReadOnlyTextView> QuranTextField_outlet{this, Holder::QuranTextField};
    // PageAudioPanel
    Outlet<QWidget> audioChooseView_outlet{this, Holder::AudioPanel};
    Outlet<QWidget> playOptionsMainView_outlet{this, Holder::AudioPanel, "playOptionsMainView_outlet"};
    Outlet<QPushButton> backPlayBtn_outlet{this, Holder::AudioPanel, "backPlayBtn_outlet"};
    Outlet<QPushButton> playStopBtn_outlet{this, Holder::AudioPanel, "playStopBtn_outlet"};
    Outlet<QPushButton> nextPlayBtn_outlet{this, Holder::AudioPanel, "nextPlayBtn_outlet"};
    Outlet<QPushButton> repeatBtn_outlet{this, Holder::AudioPanel, "repeatBtn_outlet"};
    Outlet<QLabel> repeatLbl{this, Holder::AudioPanel, "repeatLbl"};
    Outlet<QLabel> repeatCountLil_outlet{this, Holder::AudioPanel, "repeatCountLil_outlet"};
    Outlet<QPushButton> continuousBtn_outlet{this, Holder::AudioPanel, "continuousBtn_outlet"};
    Outlet<QLabel> continuousLbl{this, Holder::AudioPanel, "continuousLbl"};
    Outlet<QPushButton> reciterBtn_outlet{this, Holder::AudioPanel, "reciterBtn_outlet"};
    // PageFontPanel
    Outlet<QWidget> fontChooseView_outlet{this, Holder::FontPanel};
    Outlet<QLabel> fontSizeLbl{this, Holder::FontPanel, "fontSizeLbl"};
    Outlet<platform::Slider> fontSlider_outlet{this, Holder::FontPanel, "fontSlider_outlet"};
    Outlet<QLabel> brightnessLbl{this, Holder::FontPanel, "brightnessLbl"};
    Outlet<platform::Slider> brightnessSlider_outlet{this, Holder::FontPanel, "brightnessSlider_outlet"};
    // PageModePanel
    Outlet<QWidget> modeChooseView_outlet{this, Holder::ModePanel};
    Outlet<QPushButton> dayBtn_outlet{this, Holder::ModePanel, "dayBtn_outlet"};
    Outlet<QLabel> dayLbl{this, Holder::ModePanel, "dayLbl"};
    Outlet<QPushButton> nightBtn_outlet{this, Holder::ModePanel, "nightBtn_outlet"};
    Outlet<QLabel> nightLbl{this, Holder::ModePanel, "nightLbl"};
    // PageNavigatePanel
    Outlet<QWidget> navigateChooseView_outlet{this, Holder::NavigatePanel};
    Outlet<platform::PickerView> pickerView_outlet{this, Holder::NavigatePanel, "pickerView_outlet"};
    // PageBookmarksPanel
    Outlet<QWidget> bookmarksChooseView_outlet{this, Holder::BookmarksPanel};
    Outlet<platform::TableView> myTableView_outlet{this, Holder::BookmarksPanel, "myTableView_outlet"};
    Outlet<QWidget> myTableHeader_outlet{this, Holder::BookmarksPanel, "myTableHeader_outlet"};
    Outlet<QLabel> bookmarksTitle{this, Holder::BookmarksPanel, "bookmarksTitle"};
    Outlet<QPushButton> removeBookMarkBtn{this, Holder::BookmarksPanel, "removeBookMarkBtn"};
    // PageReciterPanel
    Outlet<QWidget> view_reciterOptionsView{this, Holder::ReciterPanel};
    Outlet<QPushButton> reciterBtn0{this, Holder::ReciterPanel, "reciterBtn0"};
    Outlet<QPushButton> reciterBtn1{this, Holder::ReciterPanel, "reciterBtn1"};
    Outlet<QPushButton> reciterBtn2{this, Holder::ReciterPanel, "reciterBtn2"};
    Outlet<QPushButton> reciterBtn3{this, Holder::ReciterPanel, "reciterBtn3"};
    Outlet<QPushButton> removeReciterBtn{this, Holder::ReciterPanel, "removeReciterBtn"};
};
} // namespace Ui

// The page reader: the printed pages one at a time, each verse in the font of its page, with
// page turns, menus and display settings, verse-by-verse recitation and page bookmarks.
// The home screen opens it at page 1; the reading plan at the plan page, with fromSchedule set
// to ScheduleMarker, so that turns away from the plan page move the plan page with them.
// The screen holds the wiring: it shows the latest snapshot of its PageSession and sends it
// commands; its view parts own the rest (PageMenus, PagePlayPanel, PagePicker, PageBanners,
// PageBookmarksView), and its action methods forward to them.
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
    // The view's parts, each owning its share of the screen's widgets and reading and commanding
    // the reader's state as the user works them.
    friend class PageMenus;
    friend class PagePlayPanel;
    friend class PagePicker;
    friend class PageBanners;
    friend class PageBookmarksView;

    // Kept to the range of an int before narrowing, so that a huge stored number does not wrap
    // round to a small one.
    static int integerOf(const QString &text);

    PlanProgress *planProgress();
    void forwardTurn();
    void playSelectedVerseOrTurn();
    void backwardTurn();
    bool isPlayerPlaying() const;
    void wireRecitation();
    void showPageBusy();
    void hidePageBusy(bool animated);
    bool isDayLook() const;
    void applyLook();
    reading::ScrollIntent takeScrollIntent();
    void showSnapshot(std::shared_ptr<const reading::PageSnapshot> snapshot, reading::ScrollIntent intent);
    void showConnectionAlert();
    QColor ink() const;       // the page text's colour in the look shown
    int recitedIndex() const; // the recited verse's index on the page shown, or -1
    void markRecitedVerse(int index);
    int titlesHeight();
    int textWidth() const;
    void layoutScreen();
    void wire(QAbstractButton *button, void (ReadControllerTarvel::*action)(QAbstractButton *));
    void audioButton(int tag); // the play panel's buttons by their tags

    Recitation *const m_recitation;
    Ui::ReadControllerTarvelScreen *m_screen = nullptr;
    Ui::ReadControllerTarvel m_outlets;
    Ui::ReadControllerTarvel *const ui = &m_outlets;
    std::shared_ptr<const PageVerseTable> m_pageVerseTable;
    // The road of a page: its font asked for, its sections composed, the pages beside prepared.
    reading::PageSession *const m_session;
    std::shared_ptr<const reading::PageSnapshot> m_snapshot; // what the page table shows
    QList<SurahSection> m_sections;                          // of the page being built
    std::unique_ptr<PlanProgress> m_planProgress;
    bool m_closed = false;

    bool m_waitingForFont = false; // the page is covered until a font request answers
    int m_followVerse = -1;        // the verse just started, to keep in view at the next build
    int m_tablePage = 0;           // the page the table was last built for

    int m_look = -1;          // 1 day, 0 night, -1 not applied yet
    int m_builtTextWidth = 0; // the text column's width at the last build

    const std::unique_ptr<PageMenus> m_menus;
    const std::unique_ptr<PagePlayPanel> m_playPanel;
    const std::unique_ptr<PagePicker> m_picker;
    const std::unique_ptr<PageBanners> m_banners;
    const std::unique_ptr<PageBookmarksView> m_bookmarks;
};
