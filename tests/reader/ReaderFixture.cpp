/*
 * Helpers for the reader tests. They build page fonts with the external make-page-fonts tool, keep
 * them in a cache beside the test binary, and copy them into the documents folder. Between tests
 * they reset the stored state. They also start a peer server that serves the fonts and
 * recitations, with the config pointed at its URL. The rest open a reader, click on it, wait for
 * page reloads, and read back the text runs and line breaks it shows.
 */
#include "tests/reader/ReaderFixture.h"

#include "ui_ReadControllerTarvel.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Config.h"
#include "platform/FontFile.h"
#include "platform/FontRegistry.h"
#include "platform/HttpClient.h"
#include "platform/JustifiedTextView.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "reader/ReadCell.h"
#include "store/DataManagerHey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

namespace readertest {

namespace {

// A font the maker made for the page-font set the application reads now: one made by an older
// maker would be turned down (and fetched again) by the readers.
bool isCurrentPageFont(const QString &path) {
    // A file that cannot be opened counts as not current, so a missing font is treated the same as
    // one from an older maker.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           platform::fontName(file.readAll(), 5) == platform::pageFontVersionString();
}

} // namespace

// The static initialiser runs once per process, so stale fonts are swept only on the first call.
// Later calls recreate the folder if something has removed it since.
QString fontCache() {
    static const QString cache = [] {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/page-fonts");
        QDir().mkpath(dir);
        // Fonts kept from a build before the maker changed are made again, here and by the peer
        // server that serves this folder.
        const QDir folder(dir);
        for (const QString &name : folder.entryList({QStringLiteral("page_*.ttf")}, QDir::Files))
            if (!isCurrentPageFont(folder.filePath(name)))
                QFile::remove(folder.filePath(name));
        return dir;
    }();
    QDir().mkpath(cache);
    return cache;
}

// Page 1 is never made. Every other requested page without a current font is passed to one run of
// the maker. For example, pages {1, 3, 4} with only page 3 current run the tool with "--out
// <cache> 4". When nothing is missing, no process is started.
bool makePageFonts(const QList<int> &pages) {
    QStringList missing;
    for (int page : pages)
        if (page > 1 && !isCurrentPageFont(fontCache() + QStringLiteral("/page_%1.ttf").arg(page)))
            missing << QString::number(page);
    if (missing.isEmpty())
        return true;
    QProcess make;
    make.start(qEnvironmentVariable("QURAN_SOURCE_DIR") + QStringLiteral("/tools/make-page-fonts"),
               QStringList{QStringLiteral("--out"), fontCache()} + missing);
    // The wait is 240000 ms, four minutes. A timeout, a crash or a non-zero exit code all count as
    // failure.
    if (!make.waitForFinished(240000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        qWarning() << "make-page-fonts failed:" << make.readAllStandardError();
        return false;
    }
    return true;
}

// Stops at the first failed copy and returns false. Fonts copied before that stay in the documents
// folder.
bool installPageFonts(const QList<int> &pages) {
    if (!makePageFonts(pages))
        return false;
    const QString documents = platform::Paths::documentsDirectory();
    for (int page : pages) {
        if (page == 1)
            continue; // ships with the application
        const QString name = QStringLiteral("/page_%1.ttf").arg(page);
        // QFile::copy does not overwrite an existing file, so the old copy is removed first.
        QFile::remove(documents + name);
        if (!QFile::copy(fontCache() + name, documents + name))
            return false;
    }
    return true;
}

// Creates an empty file for each page from 2 to 604 that is not in the list and not already
// present. Opening for writing creates the zero-length file, and it closes when the QFile goes out
// of scope.
void fillOtherPages(const QList<int> &except) {
    const QString documents = platform::Paths::documentsDirectory();
    for (int page = 2; page <= 604; ++page) {
        QFile file(documents + QStringLiteral("/page_%1.ttf").arg(page));
        if (!except.contains(page) && !file.exists())
            file.open(QIODevice::WriteOnly);
    }
}

Home::Home() {
    DataManagerHey::DataManagerSharedInstance()->putDBFiles();
    // A speed factor of 0 is set for every test that builds a Home.
    platform::Animation::setSpeedFactor(0);
}

QString Home::fontPath(int page) const {
    return documents() + QStringLiteral("/page_%1.ttf").arg(page);
}

void Home::reset() {
    QDir dir(documents());
    // The fonts of the last test leave the process's font list as well.
    for (int page = 2; page <= 604; ++page)
        platform::FontRegistry::forget(fontPath(page));
    for (const QString &font : dir.entryList({QStringLiteral("page_*")}, QDir::Files))
        dir.remove(font);
    // The old store writes what it still holds as it goes: the file is removed after that.
    platform::Preferences::resetStandard();
    QFile::remove(dir.filePath(QStringLiteral("Preferences.plist")));
    platform::Alert::clearRecords();
    // Each test starts with the network reported as reachable.
    platform::Reachability::force(true);
}

// Returns null if the server cannot listen. On success, both the page-font and recitation hosts in
// the config point at the same base URL. Any test that wants a different host must set it after
// this call.
std::unique_ptr<peers::PeerServer> startPeers() {
    auto server = std::make_unique<peers::PeerServer>();
    server->setFontsDirectory(fontCache());
    server->setMakePageFontsProgram(qEnvironmentVariable("QURAN_SOURCE_DIR") +
                                    QStringLiteral("/tools/make-page-fonts"));
    server->setStorePath(platform::Paths::bundleResource(QStringLiteral("QuranAyah.sqlite")));
    server->setAudioMinimumSeconds(0.2);
    server->setAudioSecondsPerLetter(0);
    if (!server->listen())
        return nullptr;
    const QString base = server->baseUrl().toString();
    platform::Config::set(QStringLiteral("PageFontURL"), base);
    platform::Config::set(QStringLiteral("RecitationHost"), base);
    return server;
}

// Strips the prefix and keeps the server's order, including repeats. For example, the prefix
// "/fonts/" turns the request "/fonts/page_3.ttf" into "page_3.ttf".
QStringList requestedPaths(const peers::PeerServer &server, const QString &prefix) {
    QStringList paths;
    for (const peers::Request &request : server.requests())
        if (request.path.startsWith(prefix))
            paths << request.path.mid(prefix.size());
    return paths;
}

// The page and fromSchedule are set on the controller before it is pushed. The push is not
// animated, so the reader is on the stack when this returns.
Screen openReader(int page, int fromSchedule) {
    Screen screen;
    screen.stack = std::make_unique<platform::NavigationController>(new platform::ViewController);
    screen.stack->setNavigationBarHidden(true);
    screen.stack->resize(390, 844);
    screen.stack->show();
    auto *reader = new ReadControllerTarvel;
    reader->pageNumber = page;
    reader->fromSchedule = fromSchedule;
    screen.reader = reader;
    screen.stack->pushViewController(reader, false);
    return screen;
}

bool waitForPage(ReadControllerTarvel *reader, int page, int ms) {
    QSignalSpy spy(reader, &ReadControllerTarvel::pageTableReloaded);
    // The spy is made inside the call, so a reload that happened earlier is missed. The page is
    // taken from the last reload seen, not the first.
    return spy.wait(ms) && spy.last().value(0).toInt() == page;
}

QPoint centreOnWindow(const QWidget *widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
}

void clickAt(const QWidget *widget) {
    QWindow *window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOnWindow(widget));
}

bool clickAndWaitForPage(ReadControllerTarvel *reader, const QWidget *widget, int page, int ms) {
    QSignalSpy spy(reader, &ReadControllerTarvel::pageTableReloaded);
    clickAt(widget);
    // A reload emitted while the click is being handled is already in the spy, so there is no wait
    // in that case. Otherwise it waits for the next one.
    return (!spy.isEmpty() || spy.wait(ms)) && spy.last().value(0).toInt() == page;
}

bool dismissAlert() {
    QMessageBox *box = nullptr;
    if (!QTest::qWaitFor(
            [&box] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                        box = b;
                return box != nullptr;
            },
            5000))
        return false;
    if (!QTest::qWaitForWindowExposed(box))
        return false;
    // The box may be deleted as the click closes it, so success is checked through a guarded
    // pointer: the box is gone or hidden within five seconds.
    QPointer<QMessageBox> guarded(box);
    // The first button in the box's own order is the one clicked, and a box with no buttons fails.
    QAbstractButton *button = box->buttons().value(0);
    if (!button)
        return false;
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, button->mapTo(box, button->rect().center()));
    return QTest::qWaitFor([guarded] { return !guarded || !guarded->isVisible(); }, 5000);
}

void tapPage(ReadControllerTarvel *reader) {
    clickAt(reader->outlets()->myQuranTable_outlet);
}

bool showMenus(ReadControllerTarvel *reader) {
    QWidget *top = reader->outlets()->topMenu_outlet;
    // The menu counts as shown only when it is visible and has slid to y 0 or below it. A visible
    // menu still above the top is tapped again.
    if (top->isVisible() && top->y() >= 0)
        return true;
    tapPage(reader);
    return QTest::qWaitFor([top] { return top->isVisible() && top->y() >= 0; }, 3000);
}

QWidget *widgetAt(const QWidget *window, const QPoint &point) {
    return window->childAt(point);
}

bool render(QWidget *window, const QString &name) {
    const QString dir = qEnvironmentVariable("QURAN_RENDER_DIR");
    QDir().mkpath(dir);
    return window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QList<Run> sectionRuns(ReadControllerTarvel *reader, int section) {
    QList<Run> runs;
    platform::TableView *table = reader->outlets()->myQuranTable_outlet;
    // Only the rows near the shown part of the page have cells.
    const QPoint offset = table->contentOffset();
    // The cell is fetched after scrolling to the section's first row, and the old offset is
    // restored afterwards, so the caller sees the table where it was.
    table->scrollToRowAtIndexPath({section, 0}, platform::TableView::ScrollPosition::Top, false);
    platform::TableViewCell *cell = table->cellForRowAtIndexPath({section, 0});
    table->setContentOffset(offset, false);
    auto *readCell = qobject_cast<ReadCell *>(cell);
    // An empty list comes back when the row is not a ReadCell or has no layout yet.
    if (!readCell)
        return runs;
    const std::shared_ptr<const platform::JustifiedTextLayout> &layout =
        readCell->readTextView_outlet->textLayout();
    if (!layout)
        return runs;
    // Neighbouring verses of one font and colour read as one run, as they would in a text view;
    // the colour is the one the view draws the verse in.
    for (const platform::JustifiedTextLayout::Run &run : layout->runs()) {
        const QString family = run.font.family();
        const QColor color = readCell->readTextView_outlet->colorOfKey(run.key);
        // For example, layout runs of (font A, red), (font A, red) and (font B, red) come back as
        // two runs. The first holds the text of both A runs.
        if (!runs.isEmpty() && runs.last().family == family && runs.last().color == color)
            runs.last().text += run.text;
        else
            runs.append(Run{family, run.text, color});
    }
    return runs;
}

QStringList pageFamilies(ReadControllerTarvel *reader) {
    // Families are listed once each, in the order they first appear from the first section down.
    QStringList list;
    for (int section = 0; section < reader->outlets()->myQuranTable_outlet->numberOfSections(); ++section)
        for (const Run &run : sectionRuns(reader, section))
            if (!list.contains(run.family))
                list << run.family;
    return list;
}

QStringList alertMessages() {
    QStringList list;
    for (const platform::Alert::Record &r : platform::Alert::shown())
        list << r.message;
    return list;
}

bool startsNoLine(QChar c) {
    // U+06DD and U+0660 to U+0669 are the characters a line must not begin with.
    return c.unicode() == 0x06DD || (c.unicode() >= 0x0660 && c.unicode() <= 0x0669);
}

bool isBreakableSpace(QChar c) {
    // Whitespace with a no-break decomposition, such as U+00A0, does not count as a place to
    // break.
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// Gives the layout's own line breaks as start and length, in the same form as qtLines, so the two
// can be compared.
Lines linesOf(const platform::JustifiedTextLayout &text) {
    Lines lines;
    for (const platform::JustifiedTextLayout::Line &line : text.lines())
        lines.append({line.start, line.length});
    return lines;
}

// Lays the same text out with QTextLayout, right to left and right aligned, with each run's font
// applied over its range. The first run's font is the base, so the text needs at least one run.
// Where Qt would start a line with a character from startsNoLine, the line is narrowed so the word
// before that character moves down with it.
Lines qtLines(const platform::JustifiedTextLayout &text, qreal width) {
    QTextLayout layout(text.text());
    QList<QTextLayout::FormatRange> formats;
    for (int run = 0; run < text.runs().size(); ++run) {
        QTextLayout::FormatRange range;
        range.start = text.runStart(run);
        range.length = int(text.runs()[run].text.size());
        range.format.setFont(text.runs()[run].font);
        formats.append(range);
    }
    layout.setFont(text.runs().first().font);
    layout.setFormats(formats);
    QTextOption option(Qt::AlignRight | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const QString &s = text.text();
    Lines lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        if (end < s.size() && startsNoLine(s[end])) {
            int before = end - 1;
            // Walks back to the last word start inside the line: a position after a breakable
            // space that is itself neither a space nor a no-line-start character.
            while (before > start && !(isBreakableSpace(s[before - 1]) && !isBreakableSpace(s[before]) &&
                                       !startsNoLine(s[before])))
                --before;
            // If the line holds no such word start, it is left at full width and may still end
            // before the mark.
            if (before > start) {
                qreal fits = 0, wide = width;
                // Bisects the width down to 1/128. For example, with width 300 the first trial is
                // 150. If the line then ends at or before the word start, fits becomes 150;
                // otherwise wide does. The search stops after about 16 steps.
                while (wide - fits > 1.0 / 128) {
                    const qreal middle = (fits + wide) / 2;
                    line.setLineWidth(middle);
                    (line.textStart() + line.textLength() <= before ? fits : wide) = middle;
                }
                // The line is set to the widest width found that ends at or before the word start.
                line.setLineWidth(fits);
            }
        }
        // Start and length are read again because the width may have changed them.
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

} // namespace readertest
