#pragma once

#include "platform/JustifiedTextLayout.h"
#include "platform/ViewController.h"
#include "readers/DailyReadCounter.h"
#include "readers/NamedBookmarkPanel.h"
#include "readers/VerseRunBars.h"
#include "readers/VerseRunLook.h"
#include "readers/VerseRunOutlets.h"
#include "reading/Recitation.h"
#include "store/VerseRecords.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

class PageFontSource;
namespace reading {
class ChunkSession;
struct ChunkSnapshot;
} // namespace reading
class QAbstractButton;
class QLineEdit;

namespace platform {
class SwipeRecognizer;
class TapRecognizer;
} // namespace platform

// The screen that the surah, juz and hizb readers share: it shows the latest chunk its reading
// session made and sends the session its commands (the chunk, the text size, the width), and wires
// its controls to the pieces that do the view's work: the bars and menu (VerseRunBars), the look
// (VerseRunLook), the bookmark panel (NamedBookmarkPanel) and the recitation. A reader adds how a
// chunk is fetched (loadFutureData), how it moves (the swipes) and its table of contents, and hands
// its interface file's widgets (the outlets, see VerseRunOutlets) over in bindOutlets().
class VerseRunReader : public platform::ViewController, public VerseRunOutlets {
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

    // ---- the outlets (the interface file's widgets) are VerseRunOutlets' members
    // ---- the pieces that do the view's work
    VerseRunBars &bars() const { return *m_bars; }
    VerseRunLook &look() const { return *m_look; }
    NamedBookmarkPanel &bookmarkPanel() const { return *m_bookmarkPanel; }

    // The three option panels, tagged 201, 202 and 203.
    QWidget *optionPanel(int tag) const;

    // ---- per-day counter (the surah and juz readers)
    DailyReadCounter &dailyCounter() { return m_counter; }
    void setuserdefaults(int unit);
    void updateuserdefaults(int unit);

    // ---- chunk text
    void loadSurahNames();
    void Calculate_Lables_Heights() { m_bars->Calculate_Lables_Heights(); }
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
    void open(platform::TapRecognizer *) { m_bars->open(); }
    void openTopAndBottom_menu(QAbstractButton *sender) { m_bars->openTopAndBottom_menu(sender); }
    void openMenu(QAbstractButton *sender) { m_bars->openMenu(sender); }
    void openBarsMenu() { m_bars->openBarsMenu(); }
    void closeBarsMenu() { m_bars->closeBarsMenu(); }
    void setAlpha1(QWidget *item) { m_bars->setAlpha1(item); }
    void setAlpha0(QWidget *item) { m_bars->setAlpha0(item); }
    void menuButtons(QAbstractButton *sender) { m_bars->menuButtons(sender); }
    void removeBackLayer() { m_bars->removeBackLayer(); }
    void setThemeAction(QAbstractButton *sender);
    void sizeSliderAction(platform::Slider *sender);
    void brightnessSliderAction(platform::Slider *sender);
    void backFromRead();

    // ---- recitation
    void audioSettingButton(QAbstractButton *sender);
    virtual void itemDidFinishPlaying();

    // ---- named bookmarks
    void bookMark_btn(QAbstractButton *) { m_bookmarkPanel->bookMark_btn(); }
    void bookMarkDecision_Button(QAbstractButton *sender) {
        m_bookmarkPanel->bookMarkDecision_Button(sender);
    }
    bool textFieldShouldReturn(QLineEdit *textField) {
        return m_bookmarkPanel->textFieldShouldReturn(textField);
    }

protected:
    // Takes the interface file's widgets, whose names are the outlets', and wires the controls to
    // their actions; called by loadView().
    template <typename Ui> void bindOutlets(const Ui *ui) {
        takeOutlets(ui);
        wireOutlets();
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
    void applyTheme() { m_look->applyTheme(); }
    // The bars, menu items, panels and table of contents in the day or night look.
    void styleControls(bool day) { m_look->styleControls(day); }
    // The theme and recitation choices: the one that holds filled, the other outlined.
    void styleChoices() { m_look->styleChoices(); }
    // A panel in the current look, with its sliders and buttons.
    void stylePanel(QWidget *panel) { m_look->stylePanel(panel); }
    void setSurahTitles(int surah);
    void stopPlayer();
    bool isClosed() const { return m_closed; }
    void resizeEvent(QResizeEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    friend class VerseRunBars;
    void wireOutlets();
    void Setup_Controls();
    void layoutScreen() { m_bars->layoutScreen(); }
    void placeBars(bool shown) { m_bars->placeBars(shown); }
    // The text keeps clear of the shown bars, the open menu and panel.
    void updateInsets() { m_bars->updateInsets(); }
    void hideEmptyMenu() { m_bars->hideEmptyMenu(); }
    void moveBars(bool in, std::function<void()> done) { m_bars->moveBars(in, std::move(done)); }
    bool barsShown() const { return m_bars->barsShown(); }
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
    VerseRunLook *const m_look; // a child: it filters the panels' events
    const std::unique_ptr<VerseRunBars> m_bars;
    const std::unique_ptr<NamedBookmarkPanel> m_bookmarkPanel;
    std::vector<std::shared_ptr<const platform::JustifiedTextLayout>> m_retiredLayouts;
};
