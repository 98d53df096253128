#pragma once

#include "platform/Slider.h"
#include "platform/ViewController.h"
#include "readers/ReadQuranController.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace readerstest {

// A surah reader pushed on a navigation stack in a phone-sized window, as the surah index and
// the saved-verse list open it.
struct Screen {
    std::unique_ptr<platform::NavigationController> stack;
    QPointer<ReadQuranController> reader;
};
Screen openSurahReader(int surah, int chunk = 0);

// A finger moved across the chunk's text through the shown window: rightward (forward) or
// leftward (backward).
void swipe(VerseRunReader *reader, bool rightward);
// Waits until no chunk load is pending and the busy cover is gone.
bool waitForChunk(VerseRunReader *reader, int ms = 5000);
// The verse numbers of the chunk shown.
QList<int> verseNumbers(const VerseRunReader *reader);
// Where the verse of this index is drawn, in the window; a null point when it is not shown.
QPoint verseCentreInWindow(VerseRunReader *reader, int index);
// Taps the centre of the verse at this index through the window.
bool tapVerse(VerseRunReader *reader, int index);
// Shows the bars by a tap on the text's top margin, where no verse is drawn, and waits until they have
// come to rest in place.
bool showBars(VerseRunReader *reader);
using testsupport::dragSlider;
// The menu's item with this tag (1 to 3).
QAbstractButton *menuItem(VerseRunReader *reader, int tag);
// Opens the menu where it is closed and taps its item with this tag: panel 200 + tag shows.
void openPanel(VerseRunReader *reader, int tag);
// The paths asked of the peer server under the reciter's folder, file names only.
QStringList recitedFiles(const peers::PeerServer &server);

} // namespace readerstest
