/*
 * Drives a surah reader through its window the way a user would. openSurahReader shows a
 * phone-sized navigation stack with its bar hidden, pushes a ReadQuranController with the surah
 * and chunk already set, and waits for the window. swipe, tapVerse, showBars and openPanel send
 * synthetic mouse events to the window handle at points mapped into window coordinates. The
 * waiting helpers poll the reader's load, overlay and bar state, so a test calls them between an
 * action and its checks.
 */
#include "tests/readers/ReadersFixture.h"

#include "platform/Alert.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "tests/support/ClickThrough.h"

#include <QtTest>

namespace readerstest {

Screen openSurahReader(int surah, int chunk) {
    Screen screen;
    screen.stack = std::make_unique<platform::NavigationController>(new platform::ViewController);
    screen.stack->setNavigationBarHidden(true);
    screen.stack->resize(390, 844);
    screen.stack->show();
    auto *reader = new ReadQuranController;
    // Both are set before the push, so the reader has them before it is shown.
    reader->surahtapped = surah;
    reader->swipeValue1122 = chunk;
    screen.reader = reader;
    screen.stack->pushViewController(reader, false);
    testsupport::waitForWindow(screen.stack.get());
    return screen;
}

void swipe(VerseRunReader *reader, bool rightward) {
    QWidget *window = reader->window();
    // Events go to the window handle, so the text view's centre is mapped into window coordinates.
    const QPoint centre = reader->TextView->mapTo(window, reader->TextView->rect().center());
    const QPoint from = centre + QPoint(rightward ? -120 : 120, 0);
    const QPoint to = centre + QPoint(rightward ? 120 : -120, 0);
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    // The 240-pixel drag is sent as six moves of 40 pixels each, ending on the release point.
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(window->windowHandle(), from + (to - from) * step / 6);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    // The recogniser acts on the next turn of the loop.
    QTest::qWait(1);
}

bool waitForChunk(VerseRunReader *reader, int ms) {
    return QTest::qWaitFor(
        [reader] {
            // A chunk counts as ready only when no load is pending and the progress overlay over
            // the text view has gone.
            return !reader->isLoadPending() && !platform::ProgressOverlay::isShown(reader->TextView);
        },
        ms);
}

QList<int> verseNumbers(const VerseRunReader *reader) {
    QList<int> numbers;
    for (const Ayah &ayah : reader->ayahToShow)
        numbers << ayah.number();
    return numbers;
}

QPoint verseCentreInWindow(VerseRunReader *reader, int index) {
    // A verse that wraps can have several rectangles. The first one whose centre is inside the
    // view and whose hit widget is the text view or one of its children is used.
    const QList<QRect> rects = reader->TextView->rectsForKey(index);
    for (const QRect &rect : rects) {
        const QPoint centre = rect.center();
        if (!reader->TextView->rect().contains(centre))
            continue;
        const QPoint inWindow = reader->TextView->mapTo(reader->window(), centre);
        // Not under a bar or a panel.
        QWidget *hit = readertest::widgetAt(reader->window(), inWindow);
        if (hit && (hit == reader->TextView || reader->TextView->isAncestorOf(hit)))
            return inWindow;
    }
    return {};
}

bool tapVerse(VerseRunReader *reader, int index) {
    const QPoint at = verseCentreInWindow(reader, index);
    if (at.isNull())
        return false;
    // A tap on a verse that is not shown returns false above without clicking. After a click, one
    // turn of the event loop lets the tap be handled.
    QTest::mouseClick(reader->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(1);
    return true;
}

bool showBars(VerseRunReader *reader) {
    testsupport::waitForStillness(reader);
    // The tap is sent only when the top bar is hidden or has moved above the top, four pixels down
    // at mid-width.
    if (!reader->topView_outlet->isVisible() || reader->topView_outlet->y() < 0) {
        QTest::mouseClick(reader->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          reader->mapTo(reader->window(), QPoint(reader->width() / 2, 4)));
    }
    // The wait lasts until the bars report shown and still, with the top bar at 0 and the bottom
    // bar flush with the reader's bottom edge.
    return QTest::qWaitFor([reader] {
        const VerseRunBars &bars = reader->bars();
        return bars.barsShown() && !bars.barsMoving() && reader->topView_outlet->isVisible() &&
               reader->topView_outlet->y() == 0 &&
               reader->bottomView_outlet->y() == reader->height() - reader->bottomView_outlet->height();
    });
}

QAbstractButton *menuItem(VerseRunReader *reader, int tag) {
    for (QAbstractButton *item : reader->menuView->findChildren<QAbstractButton *>())
        if (platform::viewTag(item) == tag)
            return item;
    return nullptr;
}

void openPanel(VerseRunReader *reader, int tag) {
    // A menu button tagged 11 is taken as an open menu; otherwise the button is tapped and the
    // helper waits until item 3 is enabled.
    if (platform::viewTag(reader->menuButton) != 11) {
        TAP_CENTRE(reader->menuButton);
        QTRY_VERIFY(menuItem(reader, 3)->isEnabled());
    }
    TAP_CENTRE(menuItem(reader, tag));
    // Item tag 1 opens panel 201, 2 opens 202, and 3 opens 203.
    QVERIFY(reader->optionPanel(200 + tag)->isVisible());
}

QStringList recitedFiles(const peers::PeerServer &server) {
    QStringList files;
    for (const QString &path : readertest::requestedPaths(server, QStringLiteral("/data/")))
        files << path.section(QLatin1Char('/'), -1);
    return files;
}

} // namespace readerstest
