#pragma once

#include "platform/AudioPlayer.h"
#include "platform/NowPlaying.h"
#include "platform/TableView.h"
#include "platform/ViewController.h"
#include "reader/PageBookmarks.h"
#include "reader/PageVerseTable.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAbstractButton;

namespace Ui {
class ReadControllerTarvel;
}
namespace platform {
class JustifiedTextLayout;
class JustifiedTextView;
class Slider;
class SwipeRecognizer;
class TapRecognizer;
} // namespace platform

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

    // ---- set by the opener before the push
    int pageNumber = 1;
    int fromSchedule = 0;

    // ---- screen state
    using SectionText = std::shared_ptr<platform::JustifiedTextLayout>;
    int size = 25;               // point size of the page text
    int SelectedIndex = 0;       // the verse of the page to recite
    SectionText FinalAttrString; // the text last built for a section
    platform::SwipeRecognizer *swipeLeft = nullptr;
    platform::SwipeRecognizer *swipeRight = nullptr;
    platform::TapRecognizer *tap = nullptr;
    QList<SurahInfo> pickerArray;
    QList<PageBookmark> bookMark_Array;
    int bottomSelectedValue = -1;
    int bookMarkViewOnTop = 0;
    platform::AudioPlayer *audioPlayer11 = nullptr; // the verse last started; none before the first
    int continuousRecitation = 0;
    int repeatTimes = 1;
    int currentRepeatedTime = 0;
    bool isAudioPlaying = false;
    bool Forward = false;
    bool Backward = false;

    // ---- shared by every reader of the process
    struct VerseMark {
        int surah = 0;
        int verse = 0;
    };
    static int SurahScrollTarget;      // surah to scroll to after a picker jump; below 1: none
    static VerseMark RecitedVerseMark; // the verse last started, drawn in cyan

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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Which refreshes of the play panel also clear isAudioPlaying when nothing plays.
    enum class ClearPlaying { Never, InDayLook, InNightLook };

    void forwardTurn();
    void playSelectedVerseOrTurn();
    void backwardTurn();
    bool isPlayerPlaying() const;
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
    bool ensurePageFont(int page);
    void showConnectionAlert();
    QString verseFontFamily(int page, const PageVerse &verse);
    SectionText sectionLayout(int section);
    SectionText buildSection(int page, const QList<SurahSection> &sections, int section, int width,
                             bool *complete);
    void prepareNextSection();
    void colorSection(platform::JustifiedTextLayout &layout) const;
    int textWidth() const;
    void placeAboveBottomMenu(QWidget *panel);
    void setUserInteractionEnabled(bool enabled);
    void layoutScreen();
    void colorTaggedLabels(QWidget *panel, int blackTag, int whiteTag);

    Ui::ReadControllerTarvel *ui = nullptr;
    std::shared_ptr<const PageVerseTable> m_pageVerseTable;
    QList<SurahSection> m_sections; // of the page being built
    QHash<int, int> m_fontRequests; // page -> requests made for its font by this reader
    bool m_closed = false;

    // m_fontRequests counts the requests since the last request to show the page.
    bool m_waitingForFont = false; // the page is covered until a font request answers
    int m_followVerse = -1;        // the verse just started, to keep in view at the next build
    int m_tablePage = 0;           // the page the table was last built for

    int m_look = -1;          // 1 day, 0 night, -1 not applied yet
    int m_builtTextWidth = 0; // the text column's width at the last build
    bool m_menusShown = false;

    // The sections' layouts are kept while the page, the column's width and the text size stay;
    // their colours are applied at every build, so a new look or recited verse keeps them.
    struct LayoutKey {
        int page = 0;
        int width = 0;
        int size = 0;
        bool operator==(const LayoutKey &) const = default;
    };
    // A page's sections and those of them laid out: the page shown and, prepared while the
    // reader is idle, the pages on either side.
    struct PageTexts {
        LayoutKey key;
        QList<SurahSection> surahs;
        QHash<int, SectionText> layouts; // by section
    };
    PageTexts &pageTexts(int page);
    QList<PageTexts> m_pageTexts;
    QTimer m_prepareTimer;
};
