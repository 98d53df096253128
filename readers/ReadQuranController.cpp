#include "readers/ReadQuranController.h"

#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Paths.h"
#include "platform/Slider.h"
#include "readers/ChunkTextView.h"
#include "readers/ReaderParts.h"
#include "store/DataManagerHey.h"
#include "ui_ReadQuranController.h"

#include <QLabel>

namespace {

DataManagerHey *dataManager() {
    return DataManagerHey::DataManagerSharedInstance();
}

} // namespace

ReadQuranController::ReadQuranController(QWidget *parent)
    : VerseRunReader(parent),
      m_moves([](int surah) { return DataManagerHey::DataManagerSharedInstance()->chunkCount(surah); }) {}

ReadQuranController::~ReadQuranController() {
    delete ui;
}

void ReadQuranController::loadView() {
    ui = new Ui::ReadQuranController;
    ui->setupUi(this);
    bindOutlets(ui);
    connect(myPageSlider, &platform::Slider::userChangedValue, this,
            [this] { pageChangeSlider(myPageSlider); });
    // The chunk slider acts where it is let go, not at every value it passes while dragged.
    myPageSlider->setTracking(false);
    readerparts::setUpControls(this);
    readerparts::trackRecitedVerse(this, &m_recited);
    myTableOfContent->setDataSource(this);
    myTableOfContent->setDelegate(this);
}

void ReadQuranController::viewDidLoad() {
    VerseRunReader::viewDidLoad();
    loadPageSlider();
}

void ReadQuranController::loadFutureData() {
    if (isClosed())
        return;
    ayahToShow = dataManager()->fetchSpecificAyahs_withChunk(surahtapped, swipeValue);
    SelectedIndex = -1;
    Load_Ayat_Data();
    hideBusy();
}

void ReadQuranController::loadPageSlider() {
    pageInfo = dataManager()->getPageDeatils(surahtapped);
    myPageSlider->setMinimumValue(0);
    myPageSlider->setMaximumValue(pageInfo.size() + 1);
    myPageSlider->setValue(swipeValue + 1, true);
    // Both sides of the track are the one bar image, stretched between caps of 7 points.
    const QString bar = platform::Paths::bundleResource(QStringLiteral("bar-down.png"));
    // The knob is the look's, as on the panels' sliders, and the slider as tall as a finger.
    const QColor knob = platform::look::palette().gold;
    if (!bar.isEmpty() && myPageSlider->styleSheet().isEmpty())
        myPageSlider->setStyleSheet(
            QStringLiteral("QSlider { min-height: %2px; background: transparent; }"
                           " QSlider::groove:horizontal { border-image: url(\"%1\") 0 7 0 7 stretch stretch;"
                           " border-width: 0 7px 0 7px; height: 8px; }"
                           " QSlider::handle:horizontal { background: %3; border: 1px solid %4; width: 26px;"
                           " margin: -9px 0; border-radius: 13px; }")
                .arg(bar)
                .arg(platform::look::kTouchTarget)
                .arg(knob.name(), knob.darker(125).name()));
}

void ReadQuranController::apply(const SurahMove &move) {
    if (!move.moved)
        return;
    stopPendingRecitation();
    surahtapped = move.to.surah;
    swipeValue = move.to.chunk;
    if (move.counter == SurahMove::Counter::Uncount)
        updateuserdefaults(move.counterUnit);
    if (move.showOverlay)
        showBusy();
    if (move.loadAtOnce) {
        loadFutureData();
    } else {
        deferLoad();
    }
    if (move.counter == SurahMove::Counter::Count)
        setuserdefaults(move.counterUnit);
    if (move.surahChanged) {
        setSurahTitles(surahtapped);
        loadPageSlider();
    } else {
        myPageSlider->setValue(swipeValue + 1, true);
    }
}

void ReadQuranController::Swipe_Right() {
    // A move made while a deferred load waits would be measured from a chunk not yet shown.
    if (isLoadPending() || isClosed())
        return;
    apply(m_moves.forward({surahtapped, swipeValue}));
}

void ReadQuranController::Swipe_Left() {
    if (isLoadPending() || isClosed())
        return;
    apply(m_moves.backward({surahtapped, swipeValue}));
}

void ReadQuranController::pageChangeSlider(platform::Slider *sender) {
    // A move refused (a load still pending, an end of the book) leaves the chunk where it is: so
    // does the slider, which otherwise keeps where the finger let it go.
    if (isLoadPending() || isClosed()) {
        sender->setValue(swipeValue + 1, true);
        return;
    }
    SurahMove move = m_moves.slider({surahtapped, swipeValue}, sender->value());
    if (!move.moved) {
        sender->setValue(swipeValue + 1, true);
        return;
    }
    apply(move);
}

void ReadQuranController::opentableOfContents() {
    // The launch fills the names; a reader opened before that (or without it) fills them itself.
    DataManagerHey *dm = dataManager();
    if (dm->surahNamesArray.isEmpty())
        dm->surahNamesArray = dm->getAyahNames();
    myTableOfContent->reloadData();
    tableOfContentView->show();
    tableOfContentView->raise();
    // It opens at the surah being read.
    myTableOfContent->scrollToRowAtIndexPath({0, surahtapped - 1},
                                             platform::TableView::ScrollPosition::Middle, false);
}

void ReadQuranController::closeTabelOfContents() {
    tableOfContentView->hide();
}

int ReadQuranController::tableView_numberOfRowsInSection(platform::TableView *, int) {
    return int(dataManager()->surahNamesArray.size());
}

platform::TableViewCell *
ReadQuranController::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                     const platform::IndexPath &indexPath) {
    return readerparts::contentsCell(tableView, dataManager()->surahNamesArray.value(indexPath.row));
}

void ReadQuranController::tableView_didSelectRowAtIndexPath(platform::TableView *,
                                                            const platform::IndexPath &indexPath) {
    if (isLoadPending())
        return;
    apply(m_moves.choose({surahtapped, swipeValue}, indexPath.row + 1));
    closeTabelOfContents();
}

void ReadQuranController::itemDidFinishPlaying() {
    // Continuous play chosen when the verse started, and still chosen.
    if (isClosed() || sender() != recitation() || !recitation()->isContinuous() || !isContinuous())
        return;
    continueRecitation(recitation()->player());
}

void ReadQuranController::continueRecitation(QPointer<platform::AudioPlayer> ended) {
    readerparts::afterPendingLoad(this, [this, ended] {
        // A verse tapped meanwhile, or the reader closed, ends this recitation's run.
        if (isClosed() || !ended || ended != recitation()->player())
            return;
        const verserecitation::VersePlace next = readerparts::followingVerse(m_recited);
        if (!next.isValid()) {
            // The last verse of the book.
            SelectedIndex = -1;
            Load_Ayat_Data();
            return;
        }
        const ChunkPosition target{next.surah, next.chunk};
        const ChunkPosition at{surahtapped, swipeValue};
        if (target != at) {
            // Read on into the chunk that holds it: as a forward move where it is the next chunk
            // (which counts the surah when it reaches its end), else straight there.
            SurahMove move = m_moves.forward(at);
            if (!move.moved || move.to != target) {
                move = SurahMove{};
                move.moved = true;
                move.to = target;
                move.surahChanged = target.surah != at.surah;
            }
            surahtapped = target.surah;
            swipeValue = target.chunk;
            if (move.counter == SurahMove::Counter::Count)
                setuserdefaults(move.counterUnit);
            loadFutureData();
            if (move.surahChanged) {
                setSurahTitles(surahtapped);
                loadPageSlider();
            } else {
                myPageSlider->setValue(swipeValue + 1, true);
            }
        }
        const int index = readerparts::indexOfVerse(this, next.verse);
        if (index < 0) {
            SelectedIndex = -1;
            Load_Ayat_Data();
            return;
        }
        textView_shouldInteractWithURL_inRange(index);
    });
}
