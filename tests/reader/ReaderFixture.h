#pragma once

#include "platform/JustifiedTextLayout.h"
#include "platform/ViewController.h"
#include "reader/ReadControllerTarvel.h"
#include "tests/support/TempHome.h"
#include "tools/peers/peerserver.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

namespace readertest {

// Real page fonts made by tools/make-page-fonts, kept in the build folder between runs
// (the maker leaves up-to-date files alone).
QString fontCache();
bool makePageFonts(const QList<int> &pages);
// Copies those pages' fonts into the documents folder.
bool installPageFonts(const QList<int> &pages);
// Empty files for every other page from 2, so that the download chain finds them present and
// fetches only the pages a test is about.
void fillOtherPages(const QList<int> &except);

// One documents folder for the whole test program, with the verse store in it (the data
// manager keeps its store open for the life of the process).
class Home {
public:
    Home();
    QString documents() const { return m_home.documents(); }
    QString fontPath(int page) const;
    // Between tests: no page fonts, no preferences, no alerts, the network reachable.
    void reset();

private:
    testsupport::TempHome m_home;
};

// The peer server as the reader reaches it: fonts from the cache (made on demand),
// recitations of 0.2 s from the bundle's store.
std::unique_ptr<peers::PeerServer> startPeers();
QStringList requestedPaths(const peers::PeerServer &server, const QString &prefix);

// A reader pushed on a navigation stack in a phone-sized window, as the home screen opens it.
struct Screen {
    std::unique_ptr<platform::NavigationController> stack;
    QPointer<ReadControllerTarvel> reader;
};
Screen openReader(int page, int fromSchedule = 0);
// Waits for the page's sections to be laid out (false if they were not within the time).
bool waitForPage(ReadControllerTarvel *reader, int page, int ms = 20000);

// A click as a user makes it: at the widget's visible centre, sent to the shown window, which
// hands it to whatever is on top there.
QPoint centreOnWindow(const QWidget *widget);
void clickAt(const QWidget *widget);
// Clicks and waits for the page's sections to be laid out.
bool clickAndWaitForPage(ReadControllerTarvel *reader, const QWidget *widget, int page, int ms = 20000);
// Clicks the button of the alert shown, as the user does before going on; false if none shows.
bool dismissAlert();
// A tap on the page (the middle of the page table), which shows or hides the menus.
void tapPage(ReadControllerTarvel *reader);
// Taps the page until the menus are shown.
bool showMenus(ReadControllerTarvel *reader);
// The widget a click at this point of the window would reach.
QWidget *widgetAt(const QWidget *window, const QPoint &point);
// The window grabbed into a PNG under QURAN_RENDER_DIR; false if it could not be written.
bool render(QWidget *window, const QString &name);

// Every verse run of a section's text: its family and text.
struct Run {
    QString family;
    QString text;
    QColor color;
};
QList<Run> sectionRuns(ReadControllerTarvel *reader, int section);
// The families the page's sections are drawn in, each once, in the order met.
QStringList pageFamilies(ReadControllerTarvel *reader);
// The messages of the alerts shown so far.
QStringList alertMessages();

// ---- the line-break reference: Qt's own QTextLayout
using Lines = QList<QPair<int, int>>; // each line's start and length, its trailing spaces included
// The end-of-verse sign and the digits of its number never start a line.
bool startsNoLine(QChar c);
bool isBreakableSpace(QChar c);
// A laid-out text's lines.
Lines linesOf(const platform::JustifiedTextLayout &text);
// The lines Qt's QTextLayout gives the same runs in the same fonts (registered with Qt). A line
// Qt would end just before an end mark (or a digit) ends at its break before that verse's last
// word instead: Qt lays it out at the widest width that ends it there.
Lines qtLines(const platform::JustifiedTextLayout &text, qreal width);

} // namespace readertest
