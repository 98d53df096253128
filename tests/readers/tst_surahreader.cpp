// The surah reader against the real store, real page fonts and the in-process peer server,
// driven through real input events at the widgets' visible positions. Run again with no sound
// server at all: a verse tap is refused with an alert and leaves no verse marked.
#include "tests/readers/ReadersFixture.h"

#include "ui_ReadQuranController.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "readers/NamedBookmarks.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Sound.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace readerstest;
using platform::Preferences;

// Registering the peer server's behaviour enum lets the failed-stream case take it as a data
// column.
Q_DECLARE_METATYPE(peers::PeerServer::Behaviour)

class TstSurahReader : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    // The in-process peer server answers the reader's font and recitation requests for the whole
    // run. Its request log is cleared before each case, so each case sees only its own requests.
    std::unique_ptr<peers::PeerServer> peers;

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        // Fonts are made once for every page the cases open. Each case that needs its pages ready
        // installs them with installPageFonts.
        QVERIFY(readertest::makePageFonts({2, 3, 106, 415, 416, 417, 418, 77, 604}));
    }
    void init() {
        // Every case starts from a reset home, an empty request log and the day look. morning is
        // shared store state that some cases switch to night, so it is set back to 1 here.
        home->reset();
        peers->clearRequests();
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }

    // Cases are declared here and defined further down. Each _data slot supplies the rows for the
    // slot of the same name.
    void opensAtChunkWithItsVerses_data();
    void opensAtChunkWithItsVerses();
    void titlesArePlainText();
    void textSizeByIdiom_data();
    void textSizeByIdiom();
    void swipesThroughAShortSurahIntoTheNext();
    void swipeBackOpensThePreviousSurahAtItsFirstChunk();
    void theEndsOfTheBookStay_data();
    void theEndsOfTheBookStay();
    void aSecondSwipeWhileALoadWaitsIsIgnored();
    void chunkSlider_data();
    void chunkSlider();
    void aSliderMovedWhileALoadWaitsShowsTheChunkShown();
    void tableOfContentsOpensASurah();
    void tableOfContentsOpensAtTheSurahRead_data();
    void tableOfContentsOpensAtTheSurahRead();
    void everyShownButtonCanBeClicked();
    void nightThemeHoldsForReadersOpenedLater();
    void menuShowsOnePanelAtATime();
    void textSizeAndBrightness();
    void slidersKeepTheirFloors();
    void aTapRecitesTheTappedVerse_data();
    void aTapRecitesTheTappedVerse();
    void aTapOnTheBasmalaLineRecitesNothing();
    void aTapOutsideTheChunkDoesNothing();
    void aTapWithoutAnAudioOutput_data();
    void aTapWithoutAnAudioOutput();
    void continuousPlayCrossesIntoTheNextChunk();
    void singleVerseStopsAtTheEnd();
    void aFailedStreamClearsTheMark_data();
    void aFailedStreamClearsTheMark();
    void oneFontRequestPerMissingPage();
    void noFontRequestForPageOne();
    void namedBookmarkSaved();
    void namedBookmarkRefusedWhenEmpty();
    void namedBookmarkCancelled();
    void namedBookmarkRefusedWhenTheListCannotBeRead_data();
    void namedBookmarkRefusedWhenTheListCannotBeRead();
    void dayCounterCountsOnceAcrossBackAndForth();
    void dayCounterIdleWithoutASchedule_data();
    void dayCounterIdleWithoutASchedule();
    void aOneChunkSurahCountsAtOpening();
    void backLeavesAndRecitationEnds();
};

void TstSurahReader::opensAtChunkWithItsVerses_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<QList<int>>("verses");
    QTest::addColumn<QString>("family");
    // Each row gives the surah, the chunk, the verse numbers expected in that chunk and the font
    // family of its page. Verse 0 is the basmala record, which surah 2's chunk 0 lists first.
    QTest::newRow("surah 1") << 1 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7} << QStringLiteral("AQF_P001_HA");
    QTest::newRow("surah 2 chunk 0, its basmala line first")
        << 2 << 0 << QList<int>{0, 1, 2, 3, 4, 5} << QStringLiteral("AQF_P002_HA");
    QTest::newRow("surah 2 chunk 1, in verse order")
        << 2 << 1 << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} << QStringLiteral("AQF_P003_HA");
}

void TstSurahReader::opensAtChunkWithItsVerses() {
    QFETCH(int, surah);
    QFETCH(int, chunk);
    QFETCH(QList<int>, verses);
    QFETCH(QString, family);
    // Pages 2 and 3 carry surah 2's chunks 0 and 1. Surah 1's row needs no install, as
    // noFontRequestForPageOne shows.
    QVERIFY(readertest::installPageFonts({2, 3}));
    Screen screen = openSurahReader(surah, chunk);
    ReadQuranController *reader = screen.reader;
    // swipeValue is the chunk index, counted from 0.
    QCOMPARE(reader->swipeValue, chunk);
    QCOMPARE(verseNumbers(reader), verses);
    QVERIFY(reader->FinalAttrString);
    // Surah 2's basmala record is drawn as the line over the text, in the page's font.
    const auto &lead = reader->TextView->textView()->leadLine();
    // Among these rows, only surah 2 chunk 0 is expected to draw a lead line.
    QCOMPARE(bool(lead), surah == 2 && chunk == 0);
    if (lead)
        QCOMPARE(lead->runs().first().font.family(), family);
    const auto &runs = reader->FinalAttrString->runs();
    // The basmala record becomes the lead line rather than a run, so the runs are the verses less
    // any 0. For example, surah 2 chunk 0 lists six numbers and has five runs.
    QCOMPARE(runs.size(), verses.size() - verses.count(0));
    for (const auto &run : runs)
        QCOMPARE(run.font.family(), family);
    // 20 is the text size when no idiom is set. The page slider reads chunk+1 because position 0
    // is kept for the previous surah.
    QCOMPARE(reader->size, 20);
    QCOMPARE(reader->sizeSlider->value(), 20.0);
    QCOMPARE(reader->myPageSlider->value(), double(chunk + 1));
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("surah%1-chunk%2").arg(surah).arg(chunk))
                 .isEmpty());
}

void TstSurahReader::titlesArePlainText() {
    Screen screen = openSurahReader(2);
    // The verses before the chunk shown, the basmala line included.
    QCOMPARE(screen.reader->gettotalcount_surahtapped(), 0);
    // With swipeValue set by hand to 2, the count covers chunks 0 and 1. Surah 2's chunk 0 has six
    // entries (the basmala and verses 1 to 5) and chunk 1 has eleven (verses 6 to 16), which makes
    // 17.
    screen.reader->swipeValue = 2;
    QCOMPARE(screen.reader->gettotalcount_surahtapped(), 17);
    // swipeValue is put back to chunk 0 before the remaining checks.
    screen.reader->swipeValue = 0;
    QCOMPARE(screen.reader->surahName_Label->text(), QStringLiteral("سورة البقرة"));
    // A plain-text format means the surah name is never read as rich-text markup.
    QCOMPARE(screen.reader->surahName_Label->textFormat(), Qt::PlainText);
    QCOMPARE(screen.reader->totalAyat_label->text(),
             QString::number(DataManagerHey::DataManagerSharedInstance()->getTotalAyatOfSurah(2)));
}

void TstSurahReader::textSizeByIdiom_data() {
    QTest::addColumn<QString>("idiom");
    QTest::addColumn<int>("size");
    QTest::newRow("phone") << QStringLiteral("phone") << 20;
    QTest::newRow("tablet") << QStringLiteral("tablet") << 45;
    // An idiom the reader does not know falls back to the phone size.
    QTest::newRow("unknown") << QStringLiteral("watch") << 20;
}

void TstSurahReader::textSizeByIdiom() {
    QFETCH(QString, idiom);
    QFETCH(int, size);
    platform::Config::set(QStringLiteral("Idiom"), idiom);
    Screen screen = openSurahReader(1);
    // The idiom is cleared right after opening, so later cases see none. The checks below still
    // find the size that was set while the reader was built.
    platform::Config::set(QStringLiteral("Idiom"), QString());
    QCOMPARE(screen.reader->size, size);
    QCOMPARE(screen.reader->sizeSlider->value(), double(size));
    QCOMPARE(screen.reader->surahName_Label->font().pointSize(), size);
    // The whole title fits its label, and the label its bar.
    QLabel *title = screen.reader->surahName_Label;
    // The label must be at least one line of its font high, so even a 45-point title is not
    // clipped.
    QVERIFY(title->height() >= QFontMetrics(title->font()).height());
    QVERIFY(title->geometry().bottom() < screen.reader->topView_outlet->height());
    QVERIFY(screen.reader->totalAyat_label->geometry().bottom() < screen.reader->topView_outlet->height());
    // The bars are shown so that the render includes the title bar at this size.
    QVERIFY(showBars(screen.reader));
    QVERIFY(testsupport::renderWindow(screen.reader, QStringLiteral("surah1-bars-") + idiom).size());
    for (const auto &run : screen.reader->FinalAttrString->runs())
        QCOMPARE(run.font.pointSize(), size);
}

void TstSurahReader::swipesThroughAShortSurahIntoTheNext() {
    // Surah 32's chunk c is drawn from page 415+c.
    QVERIFY(readertest::installPageFonts({415, 416, 417, 418}));
    Screen screen = openSurahReader(32);
    ReadQuranController *reader = screen.reader;
    // Three chunks give a slider maximum of 4: positions 1 to 3 for the chunks and 4 for the next
    // surah.
    QCOMPARE(reader->myPageSlider->maximumValue(), 4.0);
    for (int chunk : {1, 2}) {
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, 32);
        QCOMPARE(reader->swipeValue, chunk);
        QCOMPARE(reader->myPageSlider->value(), double(chunk + 1));
        QCOMPARE(reader->ayahToShow.first().fontPage(), QString::number(415 + chunk));
    }
    // A third swipe from the last chunk crosses into surah 33 at its first chunk. Surah 33's
    // slider then runs to 11, one more than its ten chunks.
    swipe(reader, true);
    QVERIFY(waitForChunk(reader));
    QCOMPARE(reader->surahtapped, 33);
    QCOMPARE(reader->swipeValue, 0);
    QCOMPARE(verseNumbers(reader).first(), 1);
    QCOMPARE(reader->surahName_Label->text(), QStringLiteral("سورة الأحزاب"));
    QCOMPARE(reader->myPageSlider->value(), 1.0);
    QCOMPARE(reader->myPageSlider->maximumValue(), 11.0);
}

void TstSurahReader::swipeBackOpensThePreviousSurahAtItsFirstChunk() {
    QVERIFY(readertest::installPageFonts({77, 106}));
    Screen screen = openSurahReader(5);
    ReadQuranController *reader = screen.reader;
    swipe(reader, false);
    QVERIFY(waitForChunk(reader));
    QCOMPARE(reader->surahtapped, 4);
    QCOMPARE(reader->swipeValue, 0);
    // Page 77 carries surah 4's first chunk.
    QCOMPARE(reader->ayahToShow.first().fontPage(), QStringLiteral("77"));
    QCOMPARE(reader->surahName_Label->text(), QStringLiteral("سورة النساء"));
    QCOMPARE(reader->myPageSlider->value(), 1.0);
    // Surah 4's thirty chunks give a maximum of 31.
    QCOMPARE(reader->myPageSlider->maximumValue(), 31.0);
}

void TstSurahReader::theEndsOfTheBookStay_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<bool>("rightward");
    QTest::newRow("back from surah 1") << 1 << false;
    // Each row gives a surah at one end of the book and the swipe direction that would leave it.
    QTest::newRow("on from surah 114") << 114 << true;
}

void TstSurahReader::theEndsOfTheBookStay() {
    QFETCH(int, surah);
    QFETCH(bool, rightward);
    QVERIFY(readertest::installPageFonts({604}));
    Screen screen = openSurahReader(surah);
    const QList<int> verses = verseNumbers(screen.reader);
    swipe(screen.reader, rightward);
    // The pause leaves time for any load the swipe might start, so the checks below see its full
    // outcome.
    QTest::qWait(200);
    QVERIFY(waitForChunk(screen.reader));
    QCOMPARE(screen.reader->surahtapped, surah);
    QCOMPARE(screen.reader->swipeValue, 0);
    // Surahs 1 and 114 each have one chunk, so both ends stay on chunk 0 with the same verses.
    QCOMPARE(verseNumbers(screen.reader), verses);
}

void TstSurahReader::aSecondSwipeWhileALoadWaitsIsIgnored() {
    QVERIFY(readertest::installPageFonts({417, 418}));
    // Starting on surah 32's last chunk, the first swipe starts the move into surah 33. The second
    // swipe comes while that load is pending and must not carry the reader past surah 33's chunk
    // 0.
    Screen screen = openSurahReader(32, 2);
    ReadQuranController *reader = screen.reader;
    swipe(reader, true);
    QVERIFY(reader->isLoadPending());
    swipe(reader, true);
    QVERIFY(waitForChunk(reader));
    QCOMPARE(reader->surahtapped, 33);
    QCOMPARE(reader->swipeValue, 0);
    QCOMPARE(verseNumbers(reader).first(), 1);
}

void TstSurahReader::chunkSlider_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("toSurah");
    QTest::addColumn<int>("toChunk");
    // Surah 31 has four chunks: the slider runs from 0 to 5.
    QTest::newRow("0: the previous surah") << 31 << 0.0 << 30 << 0;
    QTest::newRow("n+1: the next surah") << 31 << 5.0 << 32 << 0;
    // 2.5 is taken as position 2, which is chunk 1, and 3.5 as position 3, which is chunk 2.
    QTest::newRow("2.5: chunk 1") << 31 << 2.5 << 31 << 1;
    QTest::newRow("3.5: chunk 2") << 31 << 3.5 << 31 << 2;
}

void TstSurahReader::chunkSlider() {
    QFETCH(int, surah);
    QFETCH(double, value);
    QFETCH(int, toSurah);
    QFETCH(int, toChunk);
    Screen screen = openSurahReader(surah, 0);
    ReadQuranController *reader = screen.reader;
    // The bars are shown first so the slider is visible to be dragged.
    QVERIFY(showBars(reader));
    dragSlider(reader->myPageSlider, value);
    QVERIFY(waitForChunk(reader));
    QCOMPARE(reader->surahtapped, toSurah);
    QCOMPARE(reader->swipeValue, toChunk);
    QCOMPARE(reader->myPageSlider->value(), double(toChunk + 1));
    // After the move, the slider's range is rebuilt for the surah now open: its chunk count plus
    // one.
    QCOMPARE(reader->myPageSlider->maximumValue(),
             double(DataManagerHey::DataManagerSharedInstance()->getPageDeatils(toSurah).size() + 1));
    QCOMPARE(reader->ayahToShow.first().ayahSurahNumber(), toSurah);
}

// A swipe back starts a load 0.1 s later; a slider let go before it has run is refused, and the
// slider goes back to the chunk shown rather than staying where the finger left it.
void TstSurahReader::aSliderMovedWhileALoadWaitsShowsTheChunkShown() {
    Screen screen = openSurahReader(31, 2);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    // Chunk 2 shows at slider position 3.
    QCOMPARE(reader->myPageSlider->value(), 3.0);
    swipe(reader, false);
    QVERIFY(reader->isLoadPending());
    // swipeValue already reads 1 while the load waits, so the drag below falls inside that gap.
    QCOMPARE(reader->swipeValue, 1);
    // If it were accepted, 4.5 would be position 4, which is chunk 3.
    dragSlider(reader->myPageSlider, 4.5);
    QVERIFY(reader->isLoadPending());
    QVERIFY(waitForChunk(reader));
    QVERIFY(testsupport::waitForStillness(reader));
    QCOMPARE(reader->surahtapped, 31);
    QCOMPARE(reader->swipeValue, 1);
    // The expected verses come straight from the store's page details for surah 31, keyed by the
    // chunk index written as text.
    QList<int> chunk1;
    for (const QString &verse :
         DataManagerHey::DataManagerSharedInstance()->getPageDeatils(31).value(QStringLiteral("1")))
        chunk1 << verse.toInt();
    QCOMPARE(verseNumbers(reader), chunk1);
    // The slider comes back to 2, chunk 1's position, rather than staying at 4.5.
    QCOMPARE(reader->myPageSlider->value(), 2.0);
    // The slider works again once the chunk is there.
    dragSlider(reader->myPageSlider, 4.5);
    QVERIFY(waitForChunk(reader));
    // Once nothing is waiting, 4.5 is taken as position 4, which is chunk 3, shown at 4.
    QCOMPARE(reader->swipeValue, 3);
    QCOMPARE(reader->myPageSlider->value(), 4.0);
}

void TstSurahReader::tableOfContentsOpensASurah() {
    Screen screen = openSurahReader(36, 3);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    TAP_CENTRE(reader->outlets()->contentsButton);
    QVERIFY(reader->tableOfContentView->isVisible());
    // Rows appear only after the table does, so the case waits for visible cells.
    QTRY_VERIFY(!reader->myTableOfContent->visibleCells().isEmpty());
    // It opens at surah 36: flicked back to the top for the first row.
    platform::TableView *table = reader->myTableOfContent;
    const QRect sight = table->viewport()->rect();
    // Up to ten drags run from near the top of the viewport to near its bottom, each waited out
    // until the scroll rests. The loop stops once the offset reaches 0.
    for (int flick = 0; flick < 10 && table->contentOffset().y() > 0; ++flick) {
        testsupport::dragAcross(
            reader->window(),
            table->viewport()->mapTo(reader->window(), sight.topLeft() + QPoint(sight.width() / 2, 40)),
            table->viewport()->mapTo(reader->window(), sight.bottomLeft() + QPoint(sight.width() / 2, -40)),
            4, 8);
        QVERIFY(testsupport::waitForScrollRest(table));
    }
    QCOMPARE(table->contentOffset().y(), 0);
    // The first row is taken to be the visible cell with the smallest y, since visibleCells is not
    // assumed to be in order.
    platform::TableViewCell *first = nullptr;
    for (platform::TableViewCell *cell : reader->myTableOfContent->visibleCells())
        if (!first || cell->y() < first->y())
            first = cell;
    QVERIFY(first);
    for (QLabel *label : first->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("table-of-contents")).isEmpty());
    // The first row is surah 1. Its single chunk shows seven verses and gives a slider maximum of
    // 2.
    TAP_CENTRE(first);
    QVERIFY(waitForChunk(reader));
    QVERIFY(!reader->tableOfContentView->isVisible());
    QCOMPARE(reader->surahtapped, 1);
    QCOMPARE(reader->swipeValue, 0);
    QCOMPARE(verseNumbers(reader), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(reader->myPageSlider->maximumValue(), 2.0);
    QCOMPARE(reader->myPageSlider->value(), 1.0);
    QCOMPARE(reader->surahName_Label->text(), QStringLiteral("سورة الفاتحة"));
}

// The table of contents opens with the surah read in sight, in both looks; a drag scrolls it
// without choosing a surah, and a tap then chooses the row under it.
void TstSurahReader::tableOfContentsOpensAtTheSurahRead_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<bool>("night");
    QTest::addColumn<int>("dragBy"); // the finger's way: up (below 0) or down
    // Surah 60 is dragged both ways. Surahs 114 and 1 sit at the two ends of the list, so each is
    // dragged the only way that can scroll it.
    QTest::newRow("surah 60, finger up") << 60 << false << -300;
    QTest::newRow("surah 60 at night, finger down") << 60 << true << 300;
    QTest::newRow("surah 114, the last row") << 114 << false << 300;
    QTest::newRow("surah 1, the first row") << 1 << false << -300;
}

void TstSurahReader::tableOfContentsOpensAtTheSurahRead() {
    QFETCH(int, surah);
    QFETCH(bool, night);
    QFETCH(int, dragBy);
    // morning 0 is the night look. It is set before opening, so the table is built in that look.
    DataManagerHey::DataManagerSharedInstance()->morning = night ? 0 : 1;
    Screen screen = openSurahReader(surah);
    ReadQuranController *reader = screen.reader;
    QVERIFY(waitForChunk(reader));
    QVERIFY(showBars(reader));
    TAP_CENTRE(reader->outlets()->contentsButton);
    QTRY_VERIFY(reader->tableOfContentView->isVisible());
    platform::TableView *table = reader->myTableOfContent;
    QVERIFY(testsupport::waitForStillness(table));
    // No scroll bar shows once the table is at rest.
    QVERIFY(!table->verticalScrollBar()->isVisible());
    // Row surah-1 of section 0 is the surah being read. It must lie wholly inside the visible
    // bounds and be reachable by a tap at its centre.
    const QRect current = table->rectForRowAtIndexPath({0, surah - 1});
    QVERIFY2(table->bounds().contains(current), qPrintable(QStringLiteral("row %1 at %2, shown %3 to %4")
                                                               .arg(surah - 1)
                                                               .arg(current.top())
                                                               .arg(table->bounds().top())
                                                               .arg(table->bounds().bottom())));
    QVERIFY(testsupport::reachableAtCentre(table->cellForRowAtIndexPath({0, surah - 1})));
    // Every row in the look's ink, also those made after the look was applied.
    for (platform::TableViewCell *cell : table->visibleCells())
        for (QLabel *label : cell->findChildren<QLabel *>())
            QCOMPARE(
                label->palette().color(QPalette::WindowText),
                platform::look::palette(night ? platform::look::Scheme::Night : platform::look::Scheme::Day)
                    .ink);
    QVERIFY(!testsupport::renderWindow(
                 reader, QStringLiteral("contents-surah%1-%2").arg(surah).arg(night ? "night" : "day"))
                 .isEmpty());

    QWidget *window = reader->window();
    const int before = table->contentOffset().y();
    // The drag starts half its length from the viewport's centre, on the side opposite its
    // direction, so it passes through the centre. With dragBy -300 it starts 150 below the centre
    // and ends 150 above it.
    const QPoint from =
        table->viewport()->mapTo(window, table->viewport()->rect().center() - QPoint(0, dragBy / 2));
    testsupport::dragAcross(window, from, from + QPoint(0, dragBy), 8, 30);
    QVERIFY(testsupport::waitForScrollRest(table));
    const int after = table->contentOffset().y();
    // A finger moving up (dragBy below 0) must raise the content offset and a finger moving down
    // must lower it. In neither case may the offset stay where it was.
    QCOMPARE(after > before, dragBy < 0);
    QCOMPARE(after<before, dragBy> 0);
    // A drag must not choose a row: the table stays up and the surah read is unchanged.
    QVERIFY(reader->tableOfContentView->isVisible());
    QCOMPARE(reader->surahtapped, surah);

    // The row in the middle of the list now.
    const QPoint middle = table->bounds().center();
    platform::TableViewCell *chosen = nullptr;
    for (platform::TableViewCell *cell : table->visibleCells())
        if (cell->geometry().contains(middle))
            chosen = cell;
    QVERIFY(chosen);
    const int row = table->indexPathForCell(chosen).row;
    // After the drag the middle row must be a different surah, so the tap shows that the choice
    // follows the row's position.
    QVERIFY(row != surah - 1);
    TAP_CENTRE(chosen);
    QVERIFY(waitForChunk(reader));
    QVERIFY(!reader->tableOfContentView->isVisible());
    // Row r is surah r+1, opened at its first chunk.
    QCOMPARE(reader->surahtapped, row + 1);
    QCOMPARE(reader->swipeValue, 0);
}

void TstSurahReader::everyShownButtonCanBeClicked() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    // Every visible button must be hittable at its centre: once with the bars up, and again after
    // each menu item opens its panel.
    VERIFY_BUTTONS_REACHABLE(reader);
    TAP_CENTRE(reader->menuButton);
    // Waiting for the last item to be enabled lets the menu finish opening before the items are
    // tapped.
    QTRY_VERIFY(reader->outlets()->menuItem3->isEnabled());
    for (QAbstractButton *item : {static_cast<QAbstractButton *>(reader->outlets()->menuItem1),
                                  static_cast<QAbstractButton *>(reader->outlets()->menuItem2),
                                  static_cast<QAbstractButton *>(reader->outlets()->menuItem3)}) {
        TAP_CENTRE(item);
        VERIFY_BUTTONS_REACHABLE(reader);
    }
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("surah1-menus")).isEmpty());
}

namespace {

// Collects each run's colour in run order, so a verse's run index maps to its colour.
QList<QColor> runColors(const ReadQuranController *reader) {
    QList<QColor> colors;
    for (const auto &run : reader->FinalAttrString->runs())
        colors << run.color;
    return colors;
}

} // namespace

void TstSurahReader::nightThemeHoldsForReadersOpenedLater() {
    QVERIFY(readertest::installPageFonts({2}));
    {
        // This first reader lives only inside the block, so it is gone before the later one opens.
        // The theme must reach the second reader through state outside the first, such as the
        // store's morning value checked below.
        Screen screen = openSurahReader(2);
        ReadQuranController *reader = screen.reader;
        QCOMPARE(platform::Image::viewImageName(reader->readQuranBg_Img), QStringLiteral("bgRead.png"));
        QVERIFY(!reader->morningImage->isHidden());
        QVERIFY(reader->nightImage->isHidden());
        QVERIFY(testsupport::renderWindow(reader, QStringLiteral("surah2-chunk0-day")).size());
        QVERIFY(showBars(reader));
        // Panel 1 holds the day and night buttons.
        openPanel(reader, 1);
        TAP_CENTRE(reader->outlets()->nightButton);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->morning, 0);
        QVERIFY(reader->nightImage->isVisible());
        QVERIFY(!reader->morningImage->isVisible());
        QVERIFY(testsupport::renderWindow(reader, QStringLiteral("surah2-chunk0-night-menus")).size());
    }
    Screen later = openSurahReader(2);
    ReadQuranController *reader = later.reader;
    QCOMPARE(platform::Image::viewImageName(reader->readQuranBg_Img), QStringLiteral("bgRead-night.png"));
    // At night every run is white. After the day button every run is black again.
    for (const QColor &color : runColors(reader))
        QCOMPARE(color, QColor(Qt::white));
    QVERIFY(!reader->nightImage->isHidden());
    QVERIFY(reader->morningImage->isHidden());
    QVERIFY(testsupport::renderWindow(reader, QStringLiteral("surah2-chunk0-night")).size());
    // And back to day.
    QVERIFY(showBars(reader));
    openPanel(reader, 1);
    TAP_CENTRE(reader->outlets()->dayButton);
    QCOMPARE(DataManagerHey::DataManagerSharedInstance()->morning, 1);
    QCOMPARE(platform::Image::viewImageName(reader->readQuranBg_Img), QStringLiteral("bgRead.png"));
    for (const QColor &color : runColors(reader))
        QCOMPARE(color, QColor(Qt::black));
}

void TstSurahReader::menuShowsOnePanelAtATime() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    TAP_CENTRE(reader->menuButton);
    // The menu button's tag reads 11 while the menu is open and 0 once it is closed.
    QCOMPARE(platform::viewTag(reader->menuButton), 11);
    QTRY_VERIFY(reader->outlets()->menuItem2->isEnabled());
    // The menu opens with a half-second animation.
    QCOMPARE(platform::Animation::lastRequestedDuration(), 0.5);
    TAP_CENTRE(reader->outlets()->menuItem2);
    // Item 2 shows panel 202 and item 3 shows panel 203, and opening one hides the others.
    QVERIFY(reader->optionPanel(202)->isVisible());
    QVERIFY(!reader->optionPanel(201)->isVisible());
    QVERIFY(!reader->optionPanel(203)->isVisible());
    TAP_CENTRE(reader->outlets()->menuItem3);
    QVERIFY(reader->optionPanel(203)->isVisible());
    QVERIFY(!reader->optionPanel(202)->isVisible());
    // Closing the menu hides the panels, fades the items out and takes the bars away.
    TAP_CENTRE(reader->menuButton);
    QCOMPARE(platform::viewTag(reader->menuButton), 0);
    QVERIFY(!reader->optionPanel(203)->isVisible());
    // The items fade out and the top bar leaves over time, so both are waited for. By then the
    // bottom bar must already be hidden.
    QTRY_VERIFY(!reader->outlets()->menuItem1->isVisible());
    QTRY_VERIFY(!reader->topView_outlet->isVisible());
    QVERIFY(!reader->bottomView_outlet->isVisible());
}

void TstSurahReader::textSizeAndBrightness() {
    QVERIFY(readertest::installPageFonts({2}));
    Screen screen = openSurahReader(2);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    openPanel(reader, 2);
    // Dragging to 30.7 lands somewhere from 28 to 33, as the drag's precision allows. The size
    // must equal the slider's value taken down to whole points, and every run must use it.
    dragSlider(reader->sizeSlider, 30.7);
    QTRY_VERIFY(reader->size != 20);
    QCOMPARE(reader->size, int(reader->sizeSlider->value()));
    QVERIFY(reader->size >= 28 && reader->size <= 33);
    for (const auto &run : reader->FinalAttrString->runs())
        QCOMPARE(run.font.pointSize(), reader->size);
    // Changing the size must not mark a verse.
    QCOMPARE(reader->SelectedIndex, -1);
    // Brightness at its lowest leaves the text at opacity 0.2, not 0.
    dragSlider(reader->brightnessSlider, 0.0);
    QTRY_COMPARE(reader->TextView->textView()->textOpacity(), 0.2);
    QVERIFY(testsupport::renderWindow(reader, QStringLiteral("surah2-chunk0-size-dim")).size());
}

// Whatever range a slider is given, the text never shrinks to nothing nor fades out of sight.
void TstSurahReader::slidersKeepTheirFloors() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    reader->sizeSlider->setMinimumValue(-5);
    reader->sizeSlider->setValue(-5);
    // With the slider pushed to -5 and its action called by hand, the size is raised to 1.
    reader->sizeSliderAction(reader->sizeSlider);
    QCOMPARE(reader->size, 1);
    reader->brightnessSlider->setMinimumValue(0);
    reader->brightnessSlider->setValue(0);
    // A brightness of 0 gives the opacity floor of 0.2.
    reader->brightnessSliderAction(reader->brightnessSlider);
    QCOMPARE(reader->TextView->textView()->textOpacity(), 0.2);
}

void TstSurahReader::aTapRecitesTheTappedVerse_data() {
    QTest::addColumn<int>("surah");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    // Each row gives the surah, the chunk, the tapped verse's index and the recitation file asked
    // for. The file name is the three-digit surah followed by the three-digit verse.
    QTest::newRow("surah 1 verse 7") << 1 << 0 << 6 << QStringLiteral("001007.mp3");
    QTest::newRow("surah 2 verse 6, first of chunk 1") << 2 << 1 << 0 << QStringLiteral("002006.mp3");
}

void TstSurahReader::aTapRecitesTheTappedVerse() {
    // This case is skipped when no sound server runs. aTapWithoutAnAudioOutput covers that run.
    QURAN_SKIP_WITHOUT_SOUND();
    QFETCH(int, surah);
    QFETCH(int, chunk);
    QFETCH(int, index);
    QFETCH(QString, file);
    QVERIFY(readertest::installPageFonts({2, 3}));
    Screen screen = openSurahReader(surah, chunk);
    ReadQuranController *reader = screen.reader;
    // No play mode is stored before the first tap. The tap stores 1, whereas the single-verse
    // button stores 0.
    QVERIFY(!Preferences::standard().contains(QStringLiteral("audioSett")));
    QVERIFY(tapVerse(reader, index));
    QTRY_COMPARE(recitedFiles(*peers), QStringList{file});
    QCOMPARE(reader->SelectedIndex, index);
    QCOMPARE(Preferences::standard().string(QStringLiteral("audioSett")), QStringLiteral("1"));
    const QList<QColor> colors = runColors(reader);
    for (int i = 0; i < colors.size(); ++i)
        QCOMPARE(colors[i], i == index ? QColor(Qt::red) : QColor(Qt::black));
    QVERIFY(
        testsupport::renderWindow(reader, QStringLiteral("recited-%1-%2-%3").arg(surah).arg(chunk).arg(index))
            .size());
    // The next chunk load clears the mark.
    reader->loadFutureData();
    QCOMPARE(reader->SelectedIndex, -1);
}

// The basmala line over a surah's first chunk is no verse: a tap on it recites nothing.
void TstSurahReader::aTapOnTheBasmalaLineRecitesNothing() {
    QVERIFY(readertest::installPageFonts({2}));
    Screen screen = openSurahReader(2, 0);
    ReadQuranController *reader = screen.reader;
    const platform::JustifiedTextView *text = reader->TextView->textView();
    QVERIFY(text->leadLine());
    // The click lands halfway across the lead line and halfway down its height, below the top
    // margin, mapped into window coordinates for a real click.
    const QPoint onLine =
        text->mapTo(reader->window(),
                    QPoint(text->width() / 2, text->contentsMargins().top() + text->leadLineHeight() / 2));
    QTest::mouseClick(reader->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, onLine);
    // The wait lets any recitation the click might start begin before the case checks that none
    // did.
    QTest::qWait(200);
    QCOMPARE(reader->SelectedIndex, -1);
    QVERIFY(!reader->recitation()->player());
    QVERIFY(recitedFiles(*peers).isEmpty());
    // No alert shows either, so the click was not handled as a verse tap at all.
    QVERIFY(platform::Alert::shown().isEmpty());
}

void TstSurahReader::aTapOutsideTheChunkDoesNothing() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    // Indexes 7 and -1 lie outside surah 1's runs 0 to 6. Each call still returns true, but
    // nothing is marked or played.
    QVERIFY(reader->textView_shouldInteractWithURL_inRange(7));
    QVERIFY(reader->textView_shouldInteractWithURL_inRange(-1));
    QTest::qWait(100);
    QCOMPARE(reader->SelectedIndex, -1);
    QVERIFY(!reader->recitation()->player());
    QVERIFY(recitedFiles(*peers).isEmpty());
}

// A verse tapped where it shows. With an audio output it is asked for and marked red. Without
// one an alert says so, nothing is asked for, no verse is marked, and every later tap is
// checked afresh. In both looks.
void TstSurahReader::aTapWithoutAnAudioOutput_data() {
    QTest::addColumn<int>("morning");
    QTest::addColumn<QColor>("plain");
    // Each row gives the morning value and the plain ink of that look.
    QTest::newRow("day") << 1 << QColor(Qt::black);
    QTest::newRow("night") << 0 << QColor(Qt::white);
}

void TstSurahReader::aTapWithoutAnAudioOutput() {
    QFETCH(int, morning);
    QFETCH(QColor, plain);
    DataManagerHey::DataManagerSharedInstance()->morning = morning;
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    // Counts the recitationStarted signals the reader emits.
    QSignalSpy started(reader, &VerseRunReader::recitationStarted);
    QVERIFY(tapVerse(reader, 2));
    // With sound, the tap on index 2 asks for verse 3 and shows no alert. The rest of the case
    // runs only in the no-sound run.
    if (!testsupport::noSoundRun()) {
        QTRY_COMPARE(recitedFiles(*peers), QStringList{QStringLiteral("001003.mp3")});
        QCOMPARE(started.size(), 1);
        QCOMPARE(reader->SelectedIndex, 2);
        QCOMPARE(runColors(reader).value(2), QColor(Qt::red));
        QVERIFY(platform::Alert::shown().isEmpty());
        return;
    }
    const QString message =
        QStringLiteral("No audio output is available. Connect headphones or speakers and try again.");
    QCOMPARE(platform::Alert::shown().size(), 1);
    QCOMPARE(platform::Alert::shown().first().title, QStringLiteral("Recitation"));
    QCOMPARE(platform::Alert::shown().first().message, message);
    QCOMPARE(platform::Alert::shown().first().button, QStringLiteral("Ok"));
    QCOMPARE(started.size(), 0);
    QVERIFY(!reader->recitation()->player());
    QCOMPARE(reader->SelectedIndex, -1);
    // No progress overlay is left over the text.
    QVERIFY(!platform::ProgressOverlay::isShown(reader->TextView));
    for (const QColor &color : runColors(reader))
        QCOMPARE(color, plain);
    QVERIFY(!testsupport::renderWindowWithAlert(
                 reader, QStringLiteral("no-audio-output-%1").arg(QTest::currentDataTag()))
                 .isEmpty());
    // After the alert is dismissed, a second tap is checked afresh. It raises a second alert, so
    // shown() counts 2, and it still marks and asks for nothing.
    QVERIFY(readertest::dismissAlert());
    QVERIFY(tapVerse(reader, 4));
    QCOMPARE(platform::Alert::shown().size(), 2);
    QVERIFY(readertest::dismissAlert());
    QCOMPARE(reader->SelectedIndex, -1);
    QVERIFY(recitedFiles(*peers).isEmpty());
}

void TstSurahReader::continuousPlayCrossesIntoTheNextChunk() {
    QURAN_SKIP_WITHOUT_SOUND();
    QVERIFY(readertest::installPageFonts({2, 3}));
    Screen screen = openSurahReader(2);
    ReadQuranController *reader = screen.reader;
    // The tap starts at verse 4. Continuous play then moves on through verse 5 into verse 6, which
    // opens chunk 1, with up to 15 seconds allowed.
    QVERIFY(tapVerse(reader, 4));
    QTRY_VERIFY_WITH_TIMEOUT(recitedFiles(*peers).size() >= 3, 15000);
    QCOMPARE(recitedFiles(*peers).mid(0, 3),
             (QStringList{QStringLiteral("002004.mp3"), QStringLiteral("002005.mp3"),
                          QStringLiteral("002006.mp3")}));
    // Reaching verse 6 turns the reader to chunk 1 by itself and moves the slider to 2.
    QCOMPARE(reader->swipeValue, 1);
    QCOMPARE(reader->myPageSlider->value(), 2.0);
    QCOMPARE(verseNumbers(reader).first(), 6);
    QVERIFY(reader->currentVerse >= 6);
}

void TstSurahReader::singleVerseStopsAtTheEnd() {
    QURAN_SKIP_WITHOUT_SOUND();
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    QVERIFY(showBars(reader));
    openPanel(reader, 3);
    // The single-verse button stores audioSett 0 and switches the mode image that is shown.
    TAP_CENTRE(reader->outlets()->singleAyahButton);
    QCOMPARE(Preferences::standard().string(QStringLiteral("audioSett")), QStringLiteral("0"));
    QVERIFY(!reader->singleAyahImage->isHidden());
    QVERIFY(reader->continueAyah_image->isHidden());
    // Closing the menu takes the bars away before the verse is tapped.
    TAP_CENTRE(reader->menuButton);
    QTRY_VERIFY(!reader->topView_outlet->isVisible());
    QVERIFY(tapVerse(reader, 1));
    QTRY_VERIFY_WITH_TIMEOUT(reader->recitation()->player() && reader->recitation()->player()->hasEnded(),
                             10000);
    // The pause after the end leaves time for a following verse to be asked for. None may be.
    QTest::qWait(300);
    QCOMPARE(recitedFiles(*peers), QStringList{QStringLiteral("001002.mp3")});
    // The single-verse choice is still stored after playback.
    QCOMPARE(Preferences::standard().string(QStringLiteral("audioSett")), QStringLiteral("0"));
}

void TstSurahReader::aFailedStreamClearsTheMark_data() {
    QTest::addColumn<peers::PeerServer::Behaviour>("behaviour");
    QTest::newRow("not found") << peers::PeerServer::Behaviour::NotFound;
    QTest::newRow("never answered") << peers::PeerServer::Behaviour::Hang;
}

void TstSurahReader::aFailedStreamClearsTheMark() {
    QURAN_SKIP_WITHOUT_SOUND();
    QFETCH(peers::PeerServer::Behaviour, behaviour);
    // A ready timeout of 600 ms lets a stream that never answers fail well within the 10-second
    // wait. It is set back to 30000 at the end.
    platform::AudioPlayer::setReadyTimeout(600);
    // Only surah 1's verse 3, the file that index 2 asks for, is made to fail.
    peers->setBehaviour(QStringLiteral("/data/reciter1_64kbps/001003.mp3"), behaviour);
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    QSignalSpy started(reader, &VerseRunReader::recitationStarted);
    QVERIFY(tapVerse(reader, 2));
    // The recitation counts as started as soon as the tap is taken, before the stream fails.
    QCOMPARE(started.size(), 1);
    QTRY_COMPARE(recitedFiles(*peers), QStringList{QStringLiteral("001003.mp3")});
    QTRY_COMPARE_WITH_TIMEOUT(reader->SelectedIndex, -1, 10000);
    QTRY_VERIFY(!platform::ProgressOverlay::isShown(reader->TextView));
    for (const QColor &color : runColors(reader))
        QCOMPARE(color, QColor(Qt::black));
    peers->clearBehaviours();
    platform::AudioPlayer::setReadyTimeout(30000);
}

void TstSurahReader::oneFontRequestPerMissingPage() {
    // Page 3's font is made again but not installed, so the reader has to request it.
    QVERIFY(readertest::makePageFonts({3}));
    Screen screen = openSurahReader(2, 1);
    ReadQuranController *reader = screen.reader;
    // Opening records one request for page 3. After the font arrives and the text is redrawn, it
    // is still the only one.
    QCOMPARE(reader->fontRequests(), QList<int>{3});
    // Drawn at once in a stand-in, again in the page's font once it is here.
    QCOMPARE(verseNumbers(reader).size(), 11);
    // Once the font is in place, the text is redrawn in page 3's own family.
    QTRY_VERIFY(reader->FinalAttrString->runs().first().font.family() == QStringLiteral("AQF_P003_HA"));
    for (const auto &run : reader->FinalAttrString->runs())
        QCOMPARE(run.font.family(), QStringLiteral("AQF_P003_HA"));
    // The peer server saw exactly one font path.
    QCOMPARE(readertest::requestedPaths(*peers, QStringLiteral("/Quran_fonts/")),
             QStringList{QStringLiteral("page_3.ttf")});
    QCOMPARE(reader->fontRequests(), QList<int>{3});
}

void TstSurahReader::noFontRequestForPageOne() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    // The wait gives any font request time to be made.
    QTest::qWait(100);
    QVERIFY(reader->fontRequests().isEmpty());
    QVERIFY(readertest::requestedPaths(*peers, QStringLiteral("/Quran_fonts/")).isEmpty());
    // Page one's family is used without any download.
    for (const auto &run : reader->FinalAttrString->runs())
        QCOMPARE(run.font.family(), QStringLiteral("AQF_P001_HA"));
}

namespace {

// Opens the name panel through the bookmark button and checks that it sits centred on the reader.
void openBookmarkPanel(ReadQuranController *reader) {
    QVERIFY(showBars(reader));
    TAP_CENTRE(reader->outlets()->bookMarkButton);
    QVERIFY(testsupport::waitForStillness(reader));
    QVERIFY(reader->bookMark_NameView->isVisible());
    QCOMPARE(reader->bookMark_NameView->geometry().center(), reader->rect().center());
}

} // namespace

void TstSurahReader::namedBookmarkSaved() {
    Screen screen = openSurahReader(18, 3);
    ReadQuranController *reader = screen.reader;
    openBookmarkPanel(reader);
    TAP_CENTRE(reader->markedName_textField);
    // A name containing markup must be stored exactly as typed.
    testsupport::typeText(reader->window(), QStringLiteral("Cave <b>3</b>"));
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("bookmark-panel")).isEmpty());
    TAP_CENTRE(reader->outlets()->saveBookmarkButton);
    QVERIFY(testsupport::waitForStillness(reader));
    QTRY_COMPARE(NamedBookmarks(&Preferences::standard()).list().size(), 1);
    const NamedBookmark saved = NamedBookmarks(&Preferences::standard()).list().first();
    QCOMPARE(saved.surah, 18);
    QCOMPARE(saved.page, 3);
    QCOMPARE(saved.mName, QStringLiteral("Cave <b>3</b>"));
    // The list stored under marked keeps the surah and page as text.
    const QVariantMap stored = Preferences::standard().array(QStringLiteral("marked")).first().toMap();
    QCOMPARE(stored.value(QStringLiteral("surah")).toString(), QStringLiteral("18"));
    QCOMPARE(stored.value(QStringLiteral("page")).toString(), QStringLiteral("3"));
    // A save empties the field and closes the panel.
    QVERIFY(reader->markedName_textField->text().isEmpty());
    QVERIFY(!reader->bookMark_NameView->isVisible());
    QVERIFY(platform::Alert::shown().isEmpty());
}

void TstSurahReader::namedBookmarkRefusedWhenEmpty() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    openBookmarkPanel(reader);
    // Saving with nothing typed is refused with an alert. It also closes the panel and writes no
    // marked key.
    TAP_CENTRE(reader->outlets()->saveBookmarkButton);
    QTRY_COMPARE(platform::Alert::shown().size(), 1);
    QCOMPARE(platform::Alert::shown().first().title, QStringLiteral("Bookmark"));
    QCOMPARE(platform::Alert::shown().first().message,
             QStringLiteral("Bookmark is not saved. You have not entered any text."));
    QCOMPARE(platform::Alert::shown().first().button, QStringLiteral("Ok"));
    QVERIFY(!reader->bookMark_NameView->isVisible());
    QVERIFY(!Preferences::standard().contains(QStringLiteral("marked")));
    QVERIFY(testsupport::tapDialogButton(QStringLiteral("Ok")).isEmpty());
}

void TstSurahReader::namedBookmarkCancelled() {
    Screen screen = openSurahReader(1);
    ReadQuranController *reader = screen.reader;
    openBookmarkPanel(reader);
    TAP_CENTRE(reader->markedName_textField);
    testsupport::typeText(reader->window(), QStringLiteral("not kept"));
    QCOMPARE(reader->markedName_textField->text(), QStringLiteral("not kept"));
    // Cancel drops the typed name and writes nothing.
    TAP_CENTRE(reader->outlets()->cancelBookmarkButton);
    QVERIFY(testsupport::waitForStillness(reader));
    QVERIFY(!reader->bookMark_NameView->isVisible());
    QVERIFY(reader->markedName_textField->text().isEmpty());
    QVERIFY(!Preferences::standard().contains(QStringLiteral("marked")));
    QVERIFY(platform::Alert::shown().isEmpty());
}

// The alert card on screen, a window of its own.
QWidget *shownAlert() {
    // Returns the first visible message box among the top-level widgets, or null when none is
    // showing.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

// Reads the whole file, or returns an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TstSurahReader::namedBookmarkRefusedWhenTheListCannotBeRead_data() {
    QTest::addColumn<QVariant>("marked");
    // Three values that are not lists to store under marked: a text, a map with bookmark-like
    // fields, and a 64-bit number.
    QTest::newRow("a text") << QVariant(QStringLiteral("Cave 3"));
    QTest::newRow("a dictionary") << QVariant(QVariantMap{{QStringLiteral("surah"), QStringLiteral("18")},
                                                          {QStringLiteral("page"), QStringLiteral("3")}});
    QTest::newRow("a number") << QVariant(qint64(7));
}

// "marked" holding something other than a list (from another version, or damaged) cannot take
// the new entry: the save is refused aloud, the panel stays with the typed name, and the stored
// value is left exactly as it was.
void TstSurahReader::namedBookmarkRefusedWhenTheListCannotBeRead() {
    QFETCH(QVariant, marked);
    const QString path = Preferences::standard().filePath();
    {
        // The value is written through a second Preferences on the same file and synchronised. The
        // standard instance is then reset, so it reads the value back from disk.
        Preferences file(path);
        file.setObject(QStringLiteral("marked"), marked);
        QVERIFY(file.synchronize());
    }
    Preferences::resetStandard();
    Screen screen = openSurahReader(18, 3);
    ReadQuranController *reader = screen.reader;
    openBookmarkPanel(reader);
    TAP_CENTRE(reader->markedName_textField);
    testsupport::typeText(reader->window(), QStringLiteral("Cave"));
    // The file's bytes are taken before the save, so the case can show that the refused save
    // writes nothing.
    const QByteArray before = fileBytes(path);
    QVERIFY(!before.isEmpty());
    TAP_CENTRE(reader->outlets()->saveBookmarkButton);
    QTRY_COMPARE(platform::Alert::shown().size(), 1);
    QCOMPARE(platform::Alert::shown().first().title, QStringLiteral("Bookmark"));
    QCOMPARE(platform::Alert::shown().first().message,
             QStringLiteral("Bookmark is not saved. The saved verses could not be read."));
    QCOMPARE(platform::Alert::shown().first().button, QStringLiteral("Ok"));
    QVERIFY(testsupport::waitForStillness(reader));
    QVERIFY(reader->bookMark_NameView->isVisible());
    QCOMPARE(reader->bookMark_NameView->geometry().center(), reader->rect().center());
    QCOMPARE(reader->markedName_textField->text(), QStringLiteral("Cave"));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("bookmark-refused-day")).isEmpty());
    QVERIFY(shownAlert());
    QVERIFY(!testsupport::renderWindow(shownAlert(), QStringLiteral("bookmark-refused-alert-day")).isEmpty());
    // The night theme is applied by calling setThemeAction with the night button while the alert
    // is still up, and both windows are rendered again.
    DataManagerHey::DataManagerSharedInstance()->morning = 0;
    reader->setThemeAction(reader->outlets()->nightButton);
    QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("bookmark-refused-night")).isEmpty());
    QVERIFY(
        !testsupport::renderWindow(shownAlert(), QStringLiteral("bookmark-refused-alert-night")).isEmpty());
    QVERIFY(testsupport::tapDialogButton(QStringLiteral("Ok")).isEmpty());
    // Still there to be cancelled (or saved again once the list is put right).
    QVERIFY(reader->bookMark_NameView->isVisible());
    QCOMPARE(reader->markedName_textField->text(), QStringLiteral("Cave"));
    TAP_CENTRE(reader->outlets()->cancelBookmarkButton);
    QVERIFY(testsupport::waitForStillness(reader));
    QVERIFY(!reader->bookMark_NameView->isVisible());
    QCOMPARE(fileBytes(path), before);
    Preferences::resetStandard();
    // A fresh standard instance reads back the very value written at the start.
    QCOMPARE(Preferences::standard().object(QStringLiteral("marked")), marked);
    // Only the one alert was shown across the whole case.
    QCOMPARE(platform::Alert::shown().size(), 1);
}

namespace {

// Key under which the day counter keeps today's count. It must name the day of the clock that
// setSchedule sets.
const QString kToday = QStringLiteral("14-12-2026 00:00");

void setSchedule(const QString &flag) {
    // Sets the clock to a morning, stores the schedule flag, and stores seven daily dates that
    // include the clock's day.
    platform::Clock::set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    Preferences &prefs = Preferences::standard();
    prefs.setString(QStringLiteral("schedularset"), flag);
    QVariantList days;
    for (int i = 0; i < 7; ++i)
        days << QDateTime(QDate(2026, 12, 11).addDays(i), QTime(8, 0));
    prefs.setArray(QStringLiteral("Alldates"), days);
}

} // namespace

void TstSurahReader::dayCounterCountsOnceAcrossBackAndForth() {
    setSchedule(QStringLiteral("1"));
    // Today's count starts at 3. Opening chunk 1 of the three-chunk surah 32 leaves it there.
    Preferences::standard().setInteger(kToday, 3);
    QVERIFY(readertest::installPageFonts({416, 417, 418}));
    Screen screen = openSurahReader(32, 1);
    ReadQuranController *reader = screen.reader;
    QCOMPARE(Preferences::standard().integer(kToday), 3);
    // Right to the last chunk and back and forth there, on into surah 33 and back.
    struct Step {
        bool rightward;
        int surah;
        int chunk;
    };
    // Each step is a swipe direction and where it must land. The count goes to 4 on first reaching
    // surah 32's last chunk and stays 4 through every repeat. Going back from surah 33 opens surah
    // 32 at chunk 0, its first chunk, and still leaves 4.
    const QList<Step> steps{{true, 32, 2}, {false, 32, 1}, {true, 32, 2}, {false, 32, 1},
                            {true, 32, 2}, {true, 33, 0},  {false, 32, 0}};
    for (const Step &step : steps) {
        swipe(reader, step.rightward);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, step.surah);
        QCOMPARE(reader->swipeValue, step.chunk);
        QCOMPARE(Preferences::standard().integer(kToday), 4);
    }
    // Back from surah 32 into surah 31: surah 32's count is taken back.
    swipe(reader, false);
    QVERIFY(waitForChunk(reader));
    QCOMPARE(reader->surahtapped, 31);
    QCOMPARE(Preferences::standard().integer(kToday), 3);
    platform::Clock::reset();
}

void TstSurahReader::dayCounterIdleWithoutASchedule_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("absent") << QString();
    QTest::newRow("0") << QStringLiteral("0");
}

void TstSurahReader::dayCounterIdleWithoutASchedule() {
    QFETCH(QString, flag);
    setSchedule(flag);
    // A null flag removes the key outright, for the row with no schedule stored.
    if (flag.isNull())
        Preferences::standard().remove(QStringLiteral("schedularset"));
    QVERIFY(readertest::installPageFonts({416, 417}));
    Screen screen = openSurahReader(32, 1);
    swipe(screen.reader, true);
    QVERIFY(waitForChunk(screen.reader));
    QCOMPARE(screen.reader->swipeValue, 2);
    // Neither the swipe onto surah 32's last chunk nor opening the one-chunk surah 114 writes
    // today's key.
    Screen one = openSurahReader(114);
    QVERIFY(!Preferences::standard().contains(kToday));
    platform::Clock::reset();
}

void TstSurahReader::aOneChunkSurahCountsAtOpening() {
    setSchedule(QStringLiteral("1"));
    Screen screen = openSurahReader(114);
    // Surah 114 has one chunk, so opening it already reaches its last chunk and counts 1.
    QCOMPARE(Preferences::standard().integer(kToday), 1);
    // Only a count made since set-up is taken back: a swipe back into surah 113 keeps it.
    swipe(screen.reader, false);
    QVERIFY(waitForChunk(screen.reader));
    QCOMPARE(screen.reader->surahtapped, 113);
    QCOMPARE(Preferences::standard().integer(kToday), 1);
    platform::Clock::reset();
}

void TstSurahReader::backLeavesAndRecitationEnds() {
    QURAN_SKIP_WITHOUT_SOUND();
    Screen screen = openSurahReader(1);
    // A QPointer turns null once the reader is deleted, so the case can wait for the reader to
    // leave.
    QPointer<ReadQuranController> reader = screen.reader;
    QVERIFY(tapVerse(reader, 0));
    QTRY_COMPARE(recitedFiles(*peers), QStringList{QStringLiteral("001001.mp3")});
    QVERIFY(showBars(reader));
    TAP_CENTRE(reader->outlets()->backButton);
    QTRY_VERIFY(reader.isNull());
    // Only the screen below the reader is left on the stack.
    QCOMPARE(screen.stack->viewControllers().size(), 1);
    // Continuous play does not go on without the screen.
    QTest::qWait(1000);
    // No further verse is asked for after the screen has gone.
    QCOMPARE(recitedFiles(*peers), QStringList{QStringLiteral("001001.mp3")});
}

// A full application is built here, since this suite shows widgets and sends real input events.
QTEST_MAIN(TstSurahReader)
#include "tst_surahreader.moc"
