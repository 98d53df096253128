// The reader's place in the verse-run readers, as a user meets it on a phone-sized window: a chunk
// reached by any move is read from its first line, the verse being recited stays in sight above
// the bars and panels, the text scrolls clear of the bars at both ends, the menu's empty strip
// takes no input, and a recitation that does not come never holds the reader.
#include "tests/readers/ReadersFixture.h"

#include "ui_ReadQuranController.h"
#include "ui_readbyjuzz.h"

#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QScrollBar>
#include <QtTest>

using namespace readerstest;
using platform::Preferences;

namespace {

QScrollBar *scroll(VerseRunReader *reader) {
    return reader->TextView->verticalScrollBar();
}

// The finger drags the text up (towards its end) or down (towards its start) through the window.
void dragText(VerseRunReader *reader, bool towardsEnd) {
    QWidget *window = reader->window();
    const QPoint centre = reader->TextView->mapTo(window, reader->TextView->rect().center());
    const QPoint from = centre + QPoint(0, towardsEnd ? 250 : -250);
    const QPoint to = centre + QPoint(0, towardsEnd ? -250 : 250);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window->windowHandle(), from + (to - from) * step / 10);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(1);
}

// Drags until the text goes no further.
void dragToEnd(VerseRunReader *reader, bool towardsEnd) {
    for (int guard = 0; guard < 40; ++guard) {
        const int before = scroll(reader)->value();
        dragText(reader, towardsEnd);
        if (scroll(reader)->value() == before)
            break;
    }
}

// The band of the text view that no bar, menu or panel covers, in the reader's coordinates.
QRect uncovered(VerseRunReader *reader) {
    int top = 0;
    int bottom = reader->height();
    for (QWidget *child : reader->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child == reader->TextView || child == reader->readQuranBg_Img ||
            child->testAttribute(Qt::WA_TransparentForMouseEvents) || child->geometry().height() <= 0)
            continue;
        const QRect g = child->geometry().intersected(reader->rect());
        if (g.isEmpty())
            continue;
        if (g.top() <= 0)
            top = qMax(top, g.bottom() + 1);
        else if (g.top() > reader->height() / 3)
            bottom = qMin(bottom, g.top());
    }
    return QRect(0, top, reader->width(), bottom - top);
}

// Where a verse of the chunk is drawn, in the reader's coordinates.
QRect verseRect(VerseRunReader *reader, int index) {
    QRect verse;
    for (const QRect &line : reader->TextView->rectsForKey(index))
        verse |= line;
    return verse.translated(reader->TextView->pos());
}

bool verseInSight(VerseRunReader *reader, int index) {
    const QRect verse = verseRect(reader, index);
    const QRect band = uncovered(reader);
    if (verse.isEmpty())
        return false;
    // A verse taller than the band shows from its start.
    if (verse.height() > band.height())
        return verse.top() >= band.top() && verse.top() < band.top() + band.height() / 3;
    return band.contains(verse);
}

void setTextSize(VerseRunReader *reader, double size) {
    QVERIFY(showBars(reader));
    openPanel(reader, 2);
    dragSlider(reader->sizeSlider, size);
    QTRY_VERIFY(reader->size >= size - 3);
    QVERIFY(waitForChunk(reader));
    // The menu closed, the bars gone: the whole screen is the text's again.
    TAP_CENTRE(reader->menuButton);
    QTRY_VERIFY(!reader->topView_outlet->isVisible());
}

} // namespace

class TstReadingPlace : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;
    QList<int> pages;

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        for (int page = 440; page <= 448; ++page)
            pages << page;
        pages << 2 << 3 << 4 << 293 << 294 << 295 << 296 << 497 << 498;
        QVERIFY(readertest::makePageFonts(pages));
    }
    void init() {
        home->reset();
        peers->clearRequests();
        peers->clearBehaviours();
        QVERIFY(readertest::installPageFonts(pages));
        DataManagerHey::DataManagerSharedInstance()->morning = 1;
    }

    // Read to the end of a chunk, then moved on: the next chunk shows from its first line.
    void aChunkReachedByAMoveOpensAtItsFirstLine_data() {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("toSurah");
        QTest::addColumn<int>("toChunk");
        const int last36 = DataManagerHey::DataManagerSharedInstance()->getPageDeatils(36).size() - 1;
        QTest::newRow("surah 36's last chunk, swiped on into 37")
            << 36 << last36 << QStringLiteral("forward") << 37 << 0;
        QTest::newRow("37 chunk 0, swiped on to chunk 1") << 37 << 0 << QStringLiteral("forward") << 37 << 1;
        QTest::newRow("37 chunk 2, swiped back to chunk 1")
            << 37 << 2 << QStringLiteral("backward") << 37 << 1;
        QTest::newRow("37 chunk 0, swiped back into 36") << 37 << 0 << QStringLiteral("backward") << 36 << 0;
        QTest::newRow("37 chunk 0, the chunk slider to chunk 2")
            << 37 << 0 << QStringLiteral("slider") << 37 << 2;
    }
    void aChunkReachedByAMoveOpensAtItsFirstLine() {
        QFETCH(int, surah);
        QFETCH(int, chunk);
        QFETCH(QString, move);
        QFETCH(int, toSurah);
        QFETCH(int, toChunk);
        Screen screen = openSurahReader(surah, chunk);
        ReadQuranController *reader = screen.reader;
        setTextSize(reader, 36);
        dragToEnd(reader, true);
        QVERIFY2(scroll(reader)->value() > 0, "the chunk fits the screen: nothing to skip");
        QCOMPARE(scroll(reader)->value(), scroll(reader)->maximum());
        if (move == QLatin1String("slider")) {
            QVERIFY(showBars(reader));
            dragSlider(reader->myPageSlider, toChunk + 1);
        } else {
            swipe(reader, move == QLatin1String("forward"));
        }
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, toSurah);
        QCOMPARE(reader->swipeValue, toChunk);
        QCOMPARE(scroll(reader)->value(), 0);
        QVERIFY(scroll(reader)->maximum() > 0);
        QVERIFY(verseInSight(reader, 0));
    }

    // The juz reader's moves, and a part chosen from its table, open at the first line too.
    void aPartChunkOpensAtItsFirstLine() {
        auto *reader = new readbyjuzz;
        reader->juzztapped = 23;
        const PartStart start = DataManagerHey::DataManagerSharedInstance()->juzStart(23);
        reader->surahtapped = start.surah;
        DataManagerHey::DataManagerSharedInstance()->count = start.budget;
        platform::NavigationController stack(new platform::ViewController);
        stack.setNavigationBarHidden(true);
        stack.resize(390, 844);
        stack.show();
        testsupport::waitForWindow(&stack);
        stack.pushViewController(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(scroll(reader)->value(), 0);
        setTextSize(reader, 36);
        dragToEnd(reader, true);
        QVERIFY2(scroll(reader)->value() > 0, "the chunk fits the screen: nothing to skip");
        const QList<int> before = verseNumbers(reader);
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        QVERIFY(verseNumbers(reader) != before);
        QCOMPARE(scroll(reader)->value(), 0);
        dragToEnd(reader, true);
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(verseNumbers(reader), before);
        QCOMPARE(scroll(reader)->value(), 0);
    }

    // Continuous play through a chunk taller than the screen and on into the next: each verse is
    // in sight when its recitation starts, with the bars and the recitation panel open or not.
    void theRecitedVerseStaysInSight_data() {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("bars hidden") << false;
        QTest::newRow("bars and the recitation panel shown") << true;
    }
    void theRecitedVerseStaysInSight() {
        QFETCH(bool, panelOpen);
        Screen screen = openSurahReader(18, 1);
        ReadQuranController *reader = screen.reader;
        setTextSize(reader, 40);
        if (panelOpen) {
            QVERIFY(showBars(reader));
            openPanel(reader, 3);
        }
        QStringList outOfSight;
        int checked = 0;
        // Checked once the recitation's start is done; gone with this test, with any call waiting.
        QObject watcher;
        connect(
            reader, &VerseRunReader::recitationStarted, &watcher,
            [&] {
                ++checked;
                if (!verseInSight(reader, reader->SelectedIndex))
                    outOfSight << QStringLiteral("18:%1 at %2 in %3")
                                      .arg(reader->currentVerse)
                                      .arg(verseRect(reader, reader->SelectedIndex).y())
                                      .arg(QDebug::toString(uncovered(reader)));
            },
            Qt::QueuedConnection);
        QVERIFY(tapVerse(reader, 0));
        QCOMPARE(reader->currentVerse, 5);
        // On through chunk 1 (18:5-15) into chunk 2.
        QTRY_VERIFY_WITH_TIMEOUT(reader->swipeValue == 2 && reader->currentVerse >= 18, 30000);
        QVERIFY(checked >= 13);
        QVERIFY2(outOfSight.isEmpty(), qPrintable(outOfSight.join(QStringLiteral("; "))));
        QVERIFY(!testsupport::renderWindow(reader, panelOpen ? QStringLiteral("recited-in-sight-panel")
                                                             : QStringLiteral("recited-in-sight"))
                     .isEmpty());
    }

    // With the bars shown the first line can be scrolled clear of the top bar and the last of the
    // bottom bar, where a tap reaches them.
    void theTextScrollsClearOfTheBars_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("default size") << 0;
        QTest::newRow("large") << 50;
    }
    void theTextScrollsClearOfTheBars() {
        QFETCH(int, size);
        Screen screen = openSurahReader(2, 1);
        ReadQuranController *reader = screen.reader;
        if (size)
            setTextSize(reader, size);
        QVERIFY(showBars(reader));
        dragToEnd(reader, false);
        const int topBarEnd = reader->topView_outlet->geometry().bottom() + 1;
        const int last = int(reader->ayahToShow.size()) - 1;
        QVERIFY2(verseRect(reader, 0).top() >= topBarEnd,
                 qPrintable(QStringLiteral("first verse at %1, bar to %2")
                                .arg(verseRect(reader, 0).top())
                                .arg(topBarEnd)));
        QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("bars-first-line-%1").arg(size)).isEmpty());
        // A tap there reaches the verse, not the bar.
        QVERIFY(!verseCentreInWindow(reader, 0).isNull());
        dragToEnd(reader, true);
        const int bottomBarStart = reader->bottomView_outlet->y();
        QVERIFY2(verseRect(reader, last).bottom() < bottomBarStart,
                 qPrintable(QStringLiteral("last verse to %1, bar from %2")
                                .arg(verseRect(reader, last).bottom())
                                .arg(bottomBarStart)));
        QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("bars-last-line-%1").arg(size)).isEmpty());
        // With the bars gone the text takes the whole screen again.
        QTest::mouseClick(reader->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          reader->mapTo(reader->window(), QPoint(reader->width() / 2, reader->height() / 2)));
        QTRY_VERIFY(!reader->topView_outlet->isVisible());
        QCOMPARE(reader->TextView->topInset(), 0);
        QCOMPARE(reader->TextView->bottomInset(), 0);
    }

    // Where the closed menu lies nothing is shown: a tap there shows the bars and a swipe there
    // moves, as anywhere else on the text; a quick close and reopen leaves every item shown.
    void theClosedMenuTakesNoInput() {
        Screen screen = openSurahReader(37, 0);
        ReadQuranController *reader = screen.reader;
        QWidget *window = reader->window();
        const QPoint strip = reader->mapTo(window, QPoint(reader->width() / 2, reader->height() - 100));
        QWidget *hit = readertest::widgetAt(window, strip);
        QVERIFY(hit == reader->TextView || reader->TextView->isAncestorOf(hit));
        const QPoint from = strip + QPoint(-120, 0);
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(window->windowHandle(), from + QPoint(40 * step, 0));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from + QPoint(240, 0));
        QVERIFY(QTest::qWaitFor([reader] { return reader->swipeValue == 1; }, 2000));
        QVERIFY(waitForChunk(reader));
        // Opened and closed, the menu leaves the strip to the text again.
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->menuButton);
        QTRY_VERIFY(menuItem(reader, 3)->isEnabled());
        TAP_CENTRE(reader->menuButton);
        QTRY_VERIFY(!reader->topView_outlet->isVisible());
        QTRY_VERIFY(!reader->menuView->isVisible());
        hit = readertest::widgetAt(window, strip);
        QVERIFY(hit == reader->TextView || reader->TextView->isAncestorOf(hit));
        // Closed and opened again at once: every item ends shown, none is faded out late.
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->menuButton);
        QTRY_VERIFY(menuItem(reader, 3)->isEnabled());
        TAP_CENTRE(reader->menuButton);
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->menuButton);
        QTest::qWait(700);
        for (int k = 1; k <= 3; ++k) {
            QVERIFY(menuItem(reader, k)->isVisible());
            QVERIFY(menuItem(reader, k)->isEnabled());
        }
    }

    // A recitation server that never answers: the verse may show that it loads, but swipes, the
    // bars and back work, and a move drops the recitation.
    void aSilentServerNeverHoldsTheReader() {
        peers->setBehaviour(QStringLiteral("/data/reciter1_64kbps/037002.mp3"),
                            peers::PeerServer::Behaviour::Hang);
        Screen screen = openSurahReader(37, 0);
        ReadQuranController *reader = screen.reader;
        QVERIFY(tapVerse(reader, 1));
        QTRY_COMPARE(recitedFiles(*peers), QStringList{QStringLiteral("037002.mp3")});
        QVERIFY(platform::ProgressOverlay::isShown(reader->TextView));
        QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("verse-loading")).isEmpty());
        swipe(reader, true);
        QVERIFY(QTest::qWaitFor([reader] { return reader->swipeValue == 1; }, 2000));
        QVERIFY(waitForChunk(reader));
        QVERIFY(!reader->recitation()->player());
        QCOMPARE(reader->SelectedIndex, -1);
        // Again, and this time the way out: the bars come with a tap and back leaves.
        peers->setBehaviour(QStringLiteral("/data/reciter1_64kbps/037025.mp3"),
                            peers::PeerServer::Behaviour::Hang);
        QCOMPARE(verseNumbers(reader).first(), 25);
        QVERIFY(tapVerse(reader, 0));
        QVERIFY(platform::ProgressOverlay::isShown(reader->TextView));
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->outlets()->backButton);
        QTRY_VERIFY(screen.stack->topViewController() != reader);
        QTRY_VERIFY(!reader || !reader->recitation()->player());
    }
};

QTEST_MAIN(TstReadingPlace)
#include "tst_readingplace.moc"
