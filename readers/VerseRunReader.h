#pragma once

#include "platform/JustifiedTextLayout.h"
#include "platform/ViewController.h"
#include "readers/DailyReadCounter.h"
#include "reading/Recitation.h"
#include "store/VerseRecords.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class ChunkTextView;
class PageFontSource;
namespace reading {
class ChunkSession;
struct ChunkSnapshot;
}
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Slider;
class SwipeRecognizer;
class TableView;
class TapRecognizer;
} // namespace platform

// The screen that the surah, juz and hizb readers share: one chunk of verses at a time in the
// page fonts, the bars and menus, the theme, text size and brightness, verse recitation and named
// bookmarks. A reader adds how a chunk is fetched (loadFutureData), how it moves (the swipes) and
// its table of contents, and hands its interface file's widgets over in bindOutlets().
class VerseRunReader : public platform::ViewController {
    Q_OBJECT
public:
    explicit VerseRunReader(QWidget *parent = nullptr);
    ~VerseRunReader() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- set by the opener before the push
    int surahtapped = 1;    // the surah shown, 1 to 114
    int swipeValue1122 = 0; // the chunk to open at (from a saved verse); 0 when not set
    int juzztapped = 0;     // the juz or hizb of those readers

    // ---- screen state
    int SelectedIndex = -1;              // the verse being recited, by its index in the chunk; -1 none
    int swipeValue = 0;                  // the chunk shown
    int size = 20;                       // point size of the verse text and the title
    QMap<QString, QStringList> pageInfo; // the surah's chunks (chunk -> verse numbers)
    QList<Ayah> ayahToShow;
    QStringList surahNamesInfo;
    std::shared_ptr<const platform::JustifiedTextLayout> FinalAttrString;
    // The basmala line over the chunk's text when it opens a surah; null otherwise.
    std::shared_ptr<const platform::JustifiedTextLayout> m_basmala;
    // The chunk shown as the composer made it (null before the first render).
    std::shared_ptr<const reading::ChunkSnapshot> chunkSnapshot() const;
    // The road of a chunk: its text composed, the fonts it lacks asked for.
    reading::ChunkSession *session();
    int currentVerse = 0; // the number of the verse being recited
    platform::TapRecognizer *tap = nullptr;
    platform::SwipeRecognizer *swipe = nullptr;

    // ---- outlets (the interface file's widgets)
    ChunkTextView *TextView = nullptr;
    QLabel *readQuranBg_Img = nullptr;
    QLabel *surahName_Label = nullptr;
    QLabel *totalAyat_label = nullptr;
    QLabel *AyahDisplay_outlet = nullptr;
    QWidget *topView_outlet = nullptr;
    QWidget *bottomView_outlet = nullptr;
    QWidget *menuView = nullptr;
    QPushButton *openMenuButton_outlet = nullptr;
    QPushButton *menuButton = nullptr;
    platform::Slider *myPageSlider = nullptr;
    platform::Slider *sizeSlider = nullptr;
    platform::Slider *brightnessSlider = nullptr;
    platform::TableView *myTableOfContent = nullptr;
    QWidget *tableOfContentView = nullptr;
    QLabel *singleAyahImage = nullptr;
    QLabel *continueAyah_image = nullptr;
    QLabel *morningImage = nullptr;
    QLabel *nightImage = nullptr;
    QWidget *bookMark_NameView = nullptr;
    QLineEdit *markedName_textField = nullptr;

    // The three option panels, tagged 201, 202 and 203.
    QWidget *optionPanel(int tag) const;

    // ---- per-day counter (the surah and juz readers)
    DailyReadCounter &dailyCounter() { return m_counter; }
    void setuserdefaults(int unit);
    void updateuserdefaults(int unit);

    // ---- chunk text
    void loadSurahNames();
    void Calculate_Lables_Heights();
    // Renders ayahToShow again (the recited verse in red) without fetching.
    void Load_Ayat_Data();
    // Whether the chunk shown starts a surah that opens with a basmala line, and that line.
    bool opensSurah() const;
    std::shared_ptr<const platform::JustifiedTextLayout> basmalaLineOfChunk(int width) const;
    // The reader's chunk load: fetch, clear the recited mark, render, take the busy cover down.
    virtual void loadFutureData() = 0;
    // Font requests made by this screen, by printed page (tests and the bench read it).
    const QList<int> &fontRequests();
    // Whether a chunk load is deferred and has not run yet.
    bool isLoadPending() const { return m_loadPending; }

    // ---- recitation
    // The player, the recited verse and whether it goes on when it ends.
    Recitation *recitation() const { return m_recitation; }
    // The verse tapped: plays it and marks it; an index outside the chunk does nothing.
    bool textView_shouldInteractWithURL_inRange(int index);
    bool isContinuous() const;
    // The verses of the surah on the chunks before the one shown (the juz and hizb readers count
    // their way through a part with it). The arguments are not used: the screen's own surah and
    // chunk are.
    int gettotalcount_surahtapped(int surah = 0, int chunk = 0);

signals:
    // A chunk was rendered (after a load, a tap, a new size or a font that arrived).
    void chunkRendered();
    // A verse's recitation was asked for.
    void recitationStarted(const QUrl &url);
    // A deferred chunk load has run (or was dropped with the screen).
    void deferredLoadRan();

public slots:
    // ---- movement (each reader's own)
    virtual void Swipe_Right() = 0;
    virtual void Swipe_Left() = 0;

    // ---- bars, menus and display settings
    void open(platform::TapRecognizer *recognizer);
    void openTopAndBottom_menu(QAbstractButton *sender);
    void openMenu(QAbstractButton *sender);
    void openBarsMenu();
    void closeBarsMenu();
    void setAlpha1(QWidget *item);
    void setAlpha0(QWidget *item);
    void menuButtons(QAbstractButton *sender);
    void removeBackLayer();
    void setThemeAction(QAbstractButton *sender);
    void sizeSliderAction(platform::Slider *sender);
    void brightnessSliderAction(platform::Slider *sender);
    void backFromRead();

    // ---- recitation
    void audioSettingButton(QAbstractButton *sender);
    virtual void itemDidFinishPlaying();

    // ---- named bookmarks
    void bookMark_btn(QAbstractButton *sender);
    void bookMarkDecision_Button(QAbstractButton *sender);
    bool textFieldShouldReturn(QLineEdit *textField);

protected:
    // Hands the interface file's widgets to the shared screen; called by loadView().
    struct Outlets;
    void bindOutlets(const Outlets &outlets);
    struct Outlets {
        ChunkTextView *TextView;
        QLabel *readQuranBg_Img, *surahName_Label, *totalAyat_label, *AyahDisplay_outlet;
        QWidget *topView_outlet, *bottomView_outlet, *menuView;
        QPushButton *openMenuButton_outlet, *menuButton;
        platform::Slider *myPageSlider, *sizeSlider, *brightnessSlider;
        platform::TableView *myTableOfContent;
        QWidget *tableOfContentView;
        QLabel *singleAyahImage, *continueAyah_image, *morningImage, *nightImage;
        QWidget *bookMark_NameView;
        QLineEdit *markedName_textField;
    };
    // The same from an interface file whose widgets carry the outlets' names.
    template <typename Ui> void bindOutlets(Ui *ui) {
        bindOutlets({ui->TextView,          ui->readQuranBg_Img,    ui->surahName_Label,
                     ui->totalAyat_label,   ui->AyahDisplay_outlet, ui->topView_outlet,
                     ui->bottomView_outlet, ui->menuView,           ui->openMenuButton_outlet,
                     ui->menuButton,        ui->myPageSlider,       ui->sizeSlider,
                     ui->brightnessSlider,  ui->myTableOfContent,   ui->tableOfContentView,
                     ui->singleAyahImage,   ui->continueAyah_image, ui->morningImage,
                     ui->nightImage,        ui->bookMark_NameView,  ui->markedName_textField});
    }

    // Where set-up opens and what it shows there: the surah reader's chunk of a saved verse (or 0)
    // and the whole chunk; the juz and hizb readers their part's first chunk and its verses.
    virtual int firstChunk() const;
    virtual QList<Ayah> fetchFirstChunk();
    // The surah reader counts a surah read in one chunk as soon as it opens.
    virtual bool countsOneChunkSurahAtOpen() const { return true; }
    // The surah reader asks for a missing page font; the juz and hizb readers do not.
    virtual bool requestsMissingFonts() const { return false; }
    // Runs the chunk load on the main loop 0.1 s later (reading the position when it runs).
    void deferLoad();
    void showBusy();
    void hideBusy();
    // A move leaves the verse whose recitation is still loading: it is not played.
    void stopPendingRecitation();
    // The verse being recited, scrolled clear of the bars and any open panel.
    void keepRecitedVerseShown();
    void applyTheme();
    // The bars, menu items, panels and table of contents in the day or night look.
    void styleControls(bool day);
    // The theme and recitation choices: the one that holds filled, the other outlined.
    void styleChoices();
    // A panel in the current look, with its sliders and buttons.
    void stylePanel(QWidget *panel);
    void setSurahTitles(int surah);
    void stopPlayer();
    bool isClosed() const { return m_closed; }
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void Setup_Controls();
    void layoutScreen();
    void placeBars(bool shown);
    // The text keeps clear of the shown bars, the open menu and panel.
    void updateInsets();
    void hideEmptyMenu();
    void moveBars(bool in, std::function<void()> done);
    bool barsShown() const;
    void playerStatusChanged(platform::AudioPlayer::Status status, const QString &error);
    void clearRecitedMark();
    PageFontSource *fontSource();
    void showChunk(std::shared_ptr<const reading::ChunkSnapshot> chunk, bool fromTheTop);
    // Keeps a layout no longer shown until the loop has drawn its successor.
    void retireLayout(std::shared_ptr<const platform::JustifiedTextLayout> layout);
    int linkColorIsDay() const;

    Recitation *const m_recitation;
    DailyReadCounter m_counter;
    reading::ChunkSession *m_session = nullptr; // made with the screen's way of fetching fonts
    bool m_closed = false;
    bool m_loadPending = false;
    bool m_barsMoving = false;
    bool m_barsShown = false;
    int m_styledLook = -1;            // the look the controls were last styled in: 1 day, 0 night
    QSet<QWidget *> m_unstyledPanels; // hidden panels not yet styled in that look
    std::vector<std::shared_ptr<const platform::JustifiedTextLayout>> m_retiredLayouts;
};
