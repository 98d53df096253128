/*
 * Runs the juz and hizb reader screens. PartMoves holds the position and the verse budget and
 * fetches chunks through fetchPart. This class copies each move's result into the screen's fields
 * and the data manager's count, records a part being counted or uncounted as read, and shows the
 * new chunk. Moves come from swipes, from table-of-contents choices, and from continuous
 * recitation, which steps chunk by chunk. Swipes and choices are ignored while a deferred load is
 * still waiting.
 */
#include "readers/PartReader.h"

#include "platform/AudioPlayer.h"
#include "platform/Gestures.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "readers/ChunkTextView.h"
#include "readers/ReaderParts.h"
#include "store/DataManagerHey.h"

#include <QLabel>

namespace {

DataManagerHey *dataManager() {
    return DataManagerHey::DataManagerSharedInstance();
}

// `SurahLastChunk`: the chunk last reached by a forward move inside a surah, shared by the juz and
// hizb readers. Only written: a stored value may be from another reading, so moves never land by it.
void setSurahLastChunk(int surah, int chunk) {
    // The key is the surah number as text, so surah 18 at chunk 3 stores 3 under "18".
    platform::Preferences::standard().setInteger(QString::number(surah), chunk);
}

} // namespace

// The fetch calls the virtual fetchPart only when a move is made, never during construction. Chunk
// counts let a backward move enter the previous surah at its last chunk.
PartReader::PartReader(QWidget *parent)
    : VerseRunReader(parent),
      m_moves([this](int part, int surah, int chunk) { return fetchPart(part, surah, chunk); },
              [](int surah) { return dataManager()->chunkCount(surah); }, setSurahLastChunk) {}

void PartReader::bindPartOutlets() {
    // The chunk slider is not used here: it stays hidden.
    readerparts::setUpControls(this);
    // m_recited keeps the recited verse even after the reader moves away, so continueRecitation
    // can find the verse after it.
    readerparts::trackRecitedVerse(this, &m_recited);
    myTableOfContent->setDataSource(this);
    myTableOfContent->setDelegate(this);
}

void PartReader::viewDidLoad() {
    DataManagerHey *dm = dataManager();
    // Count starts as the opener's budget, and fetchFirstChunk later resets it to the entry
    // budget.
    Count = dm->count;
    dm->swipedirection = QStringLiteral("right");
    dm->SelectedSurah = surahtapped;
    totalpages = 1;
    VerseRunReader::viewDidLoad();
    myPageSlider->hide();
    bottomView_outlet->hide();
    // The slider stays hidden, but it still gets its range and value.
    loadPageSlider();
}

int PartReader::firstChunk() const {
    return startOf(part()).chunk;
}

QList<Ayah> PartReader::fetchFirstChunk() {
    // The opener's surahtapped and swipeValue are used as the start. open() takes the first
    // chunk's verses out of the budget, so the data manager's count must be synced back right
    // after.
    m_moves.open(part(), surahtapped, swipeValue, dataManager()->count, lastVerseOf(part()));
    syncBudget();
    forwardShown(int(m_moves.shown().size()));
    return m_moves.shown();
}

void PartReader::syncBudget() {
    DataManagerHey *dm = dataManager();
    // For example, a budget of 200 with a first chunk of 12 verses leaves the data manager's count
    // at 188 and Count at 200.
    dm->count = m_moves.count();
    dm->SelectedSurah = surahtapped;
    Count = m_moves.entryBudget();
    remaining = m_moves.remaining();
}

void PartReader::loadFutureData() {
    // A deferred load can fire after the reader has closed.
    if (isClosed())
        return;
    ayahToShow = m_moves.shown();
    platform::log(QStringLiteral("%1").arg(dataManager()->count));
    SelectedIndex = -1;
    Load_Ayat_Data();
    hideBusy();
}

void PartReader::loadPageSlider() {
    pageInfo = dataManager()->getPageDeatils(surahtapped);
    myPageSlider->setMinimumValue(0);
    // Chunk 0 sits at value 1, and the range has one place beyond the last chunk.
    myPageSlider->setMaximumValue(pageInfo.size() + 1);
    myPageSlider->setValue(swipeValue + 1);
}

void PartReader::apply(const PartMove &move, bool atOnce) {
    // The counter is applied even when nothing moved: a refused forward move at the part's end
    // marks the part read, and a refused backward move on its first chunk can unmark it.
    if (move.counter == PartMove::Counter::Count)
        setuserdefaults(part());
    else if (move.counter == PartMove::Counter::Uncount)
        updateuserdefaults(part());
    if (!move.moved)
        return;
    // Recitation stops before the position changes, so audio cannot run on past the chunk it
    // belongs to.
    stopPendingRecitation();
    surahtapped = m_moves.position().surah;
    swipeValue = m_moves.position().chunk;
    syncBudget();
    if (move.surahChanged)
        currentVerse = 0;
    showBusy();
    if (atOnce)
        loadFutureData();
    else
        deferLoad();
    // A new surah needs new titles and a new slider range; inside a surah, only the slider's value
    // moves.
    if (move.surahChanged) {
        setSurahTitles(surahtapped);
        loadPageSlider();
    } else {
        myPageSlider->setValue(swipeValue + 1);
    }
}

bool PartReader::moveForward() {
    dataManager()->swipedirection = QStringLiteral("right");
    const PartMove move = m_moves.forward();
    if (move.moved) {
        // forwardShown runs before apply, because apply may render straight away.
        ++totalpages;
        platform::log(QStringLiteral("total pages in juzz %1 are %2").arg(part()).arg(totalpages));
        forwardShown(int(m_moves.shown().size()));
    }
    apply(move, forwardLoadsAtOnce());
    return move.moved;
}

void PartReader::Swipe_Right() {
    // A move made while a deferred load waits would start from a chunk not yet shown.
    if (isLoadPending() || isClosed())
        return;
    moveForward();
}

void PartReader::Swipe_Left() {
    if (isLoadPending() || isClosed())
        return;
    dataManager()->swipedirection = QStringLiteral("left");
    const PartMove move = m_moves.backward();
    if (!move.moved) {
        platform::log(QStringLiteral("nothing"));
        // A refused move is still applied, so that an Uncount is recorded.
        apply(move, false);
        return;
    }
    --totalpages;
    platform::log(QStringLiteral("%1").arg(m_moves.count()));
    apply(move, false);
}

void PartReader::opentableOfContents() {
    myTableOfContent->reloadData();
    tableOfContentView->show();
    tableOfContentView->raise();
    // It opens at the part being read.
    myTableOfContent->scrollToRowAtIndexPath({0, part() - 1}, platform::TableView::ScrollPosition::Middle,
                                             false);
    // Taps on the list are the list's, not the bars'.
    tap->setEnabled(false);
}

void PartReader::closeTabelOfContents() {
    tap->setEnabled(true);
    tableOfContentView->hide();
}

int PartReader::tableView_numberOfRowsInSection(platform::TableView *, int) {
    return partCount();
}

platform::TableViewCell *PartReader::tableView_cellForRowAtIndexPath(platform::TableView *tableView,
                                                                     const platform::IndexPath &indexPath) {
    return readerparts::contentsCell(tableView, contentsRow(indexPath.row));
}

void PartReader::tableView_didSelectRowAtIndexPath(platform::TableView *,
                                                   const platform::IndexPath &indexPath) {
    // Row 0 holds part 1.
    const int chosen = indexPath.row + 1;
    if (isLoadPending() || chosen < 1 || chosen > partCount())
        return;
    stopPendingRecitation();
    setPart(chosen);
    const PartOpening start = startOf(chosen);
    surahtapped = start.surah;
    swipeValue = start.chunk;
    dataManager()->swipedirection = QStringLiteral("right");
    // The chosen part's own budget, which backward moves now measure against too.
    m_moves.open(chosen, start.surah, start.chunk, start.budget, lastVerseOf(chosen));
    syncBudget();
    // The count of chunks read starts again at the new part's first chunk.
    totalpages = 1;
    forwardShown(int(m_moves.shown().size()));
    deferLoad();
    setSurahTitles(surahtapped);
    // This is set after setSurahTitles, so the part's title replaces the surah title.
    surahName_Label->setText(titleAfterChoice(chosen));
    loadPageSlider();
    closeTabelOfContents();
}

bool PartReader::stepTo(ChunkPosition target) {
    // A part holds a few dozen chunks at most.
    for (int step = 0; step < 400 && m_moves.position() != target; ++step) {
        const ChunkPosition at = m_moves.position();
        // The direction is worked out again at each step: from (2,3) toward (2,5), it moves
        // forward twice.
        const bool ahead = at.surah < target.surah || (at.surah == target.surah && at.chunk < target.chunk);
        dataManager()->swipedirection = ahead ? QStringLiteral("right") : QStringLiteral("left");
        const PartMove move = ahead ? m_moves.forward() : m_moves.backward();
        if (move.moved) {
            totalpages += ahead ? 1 : -1;
            if (ahead)
                forwardShown(int(m_moves.shown().size()));
        }
        // Each chunk is shown at once, so the next step starts from a chunk that is really shown.
        // A refused move ends the loop, and the result is then false.
        apply(move, true);
        if (!move.moved)
            break;
    }
    return m_moves.position() == target;
}

void PartReader::itemDidFinishPlaying() {
    // Continuous play chosen when the verse started, and still chosen.
    if (isClosed() || sender() != recitation() || !recitation()->isContinuous() || !isContinuous())
        return;
    platform::log(QStringLiteral("comming to item did finish playing"));
    continueRecitation(recitation()->player());
}

void PartReader::continueRecitation(QPointer<platform::AudioPlayer> ended) {
    readerparts::afterPendingLoad(this, [this, ended] {
        // A verse tapped meanwhile, or the reader closed, ends this recitation's run.
        if (isClosed() || !ended || ended != recitation()->player())
            return;
        const verserecitation::VersePlace next = readerparts::followingVerse(m_recited);
        const PartMoves::Verse last = m_moves.lastVerse();
        // For example, if the last verse is (2,141), then (2,142) is outside the part and ends the
        // run.
        const bool inPart = next.isValid() && (next.surah < last.surah ||
                                               (next.surah == last.surah && next.verse <= last.verse));
        int index = -1;
        if (inPart && stepTo({next.surah, next.chunk}))
            index = readerparts::indexOfVerse(this, next.verse);
        if (index < 0) {
            // The part ends here: read to its end, it counts as a forward move past it would.
            if (m_moves.isRead())
                apply(m_moves.forward(), true);
            // The chunk is drawn again with no verse selected.
            SelectedIndex = -1;
            Load_Ayat_Data();
            return;
        }
        // The following verse, by its place among the verses shown, carries the recitation on.
        textView_shouldInteractWithURL_inRange(index);
    });
}
