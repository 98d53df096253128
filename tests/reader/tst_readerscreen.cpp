// The reader as a user meets it on the shown window: every step is a click or a tap at a
// widget's visible position. The page arrows on their sides, pointing outward; legible titles;
// the surah picker; the way back while the page waits; the recited verse kept in view; and the
// screen drawn to PNGs in both looks.
#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "platform/HttpClient.h"
#include "platform/JustifiedTextView.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "reader/ReadCell.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include "ui_ReadControllerTarvel.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWindow>
#include <QtTest>

using platform::Preferences;

namespace {

// The rows and columns of an image that hold ink: pixels that differ from its background.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};
Ink inkOf(const QImage &image, const QColor &background) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
                    qAbs(c.blue() - background.blue()) <
                120)
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
    return ink;
}

// Which way a chevron on a button points: the side of its tip, the ink of its middle row.
enum class Points { Left, Right, Unknown };
Points pointing(QWidget *button, const QColor &background) {
    const QImage image = button->grab().toImage();
    const Ink all = inkOf(image, background);
    if (all.height() < 8)
        return Points::Unknown;
    const int middle = (all.top + all.bottom) / 2;
    const Ink row = inkOf(image.copy(0, middle, image.width(), 1), background);
    const int centre = (all.left + all.right) / 2;
    if (row.right < centre)
        return Points::Left;
    if (row.left > centre)
        return Points::Right;
    return Points::Unknown;
}

} // namespace

// Where the verse drawn in cyan (the one recited) is on the window: the top of its first line and
// the bottom of its last, from the text as laid out in its cell. Empty when no cell shows it.
QRect recitedOnWindow(ReadControllerTarvel *reader) {
    platform::TableView *table = reader->outlets()->myQuranTable_outlet;
    for (int section = 0; section < table->numberOfSections(); ++section) {
        auto *cell = qobject_cast<ReadCell *>(table->cellForRowAtIndexPath({section, 0}));
        if (!cell)
            continue;
        platform::JustifiedTextView *text = cell->readTextView_outlet;
        if (!text->textLayout())
            continue;
        QRect rect;
        for (const auto &run : text->textLayout()->runs())
            if (run.color == QColor(Qt::cyan))
                for (const QRect &line : text->rectsForKey(run.key))
                    rect |= line;
        if (!rect.isEmpty())
            return QRect(text->mapTo(reader->window(), rect.topLeft()), rect.size());
    }
    return {};
}

class ReaderScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

    static void setLook(bool day) { Preferences::standard().setString("Day", day ? "1" : "0"); }

    // Taps the page for the menus and presses a bottom-menu option.
    static bool openOption(ReadControllerTarvel *reader, int option) {
        if (!readertest::showMenus(reader))
            return false;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        const QList<QWidget *> buttons = {ui->bottomOptionBtn1, ui->bottomOptionBtn2, ui->bottomOptionBtn3,
                                          ui->bottomOptionBtn4, ui->bottomOptionBtn5};
        readertest::clickAt(buttons.at(option - 1));
        return true;
    }

    // The centre of a picker row as the window shows it, once it is scrolled into view.
    static QPoint rowOnWindow(platform::PickerView *picker, int row) {
        picker->scrollToItem(picker->item(row));
        const QRect rect = picker->visualItemRect(picker->item(row));
        return picker->viewport()->mapTo(picker->window(), rect.center());
    }
    static bool pickRow(ReadControllerTarvel *reader, int row, int page) {
        platform::PickerView *picker = reader->outlets()->pickerView_outlet;
        const QPoint at = rowOnWindow(picker, row);
        if (readertest::widgetAt(picker->window(), at) != picker->viewport())
            return false;
        QSignalSpy spy(reader, &ReadControllerTarvel::pageTableReloaded);
        QTest::mouseClick(picker->window()->windowHandle(), Qt::LeftButton, {}, at);
        return (!spy.isEmpty() || spy.wait(5000)) && spy.last().value(0).toInt() == page;
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 49, 50, 51, 105, 106, 107}));
    }
    void init() {
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 3, 49, 50, 51, 105, 106, 107}));
    }
    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!DataManagerHey::DataManagerSharedInstance()->isDownloading, 30000);
        platform::Reachability::unforce();
    }

    // The left arrow sits at the left and points left, to the next page of a right-to-left book;
    // the right arrow sits at the right and points right, to the page before.
    void arrowsOnTheirSides_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void arrowsOnTheirSides() {
        QFETCH(bool, day);
        setLook(day);
        readertest::Screen screen = readertest::openReader(50);
        QVERIFY(readertest::waitForPage(screen.reader, 50));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QWidget *window = screen.stack.get();
        const QColor background = day ? Qt::white : Qt::black;

        QPushButton *left = ui->topLeftBtn_outlet;
        QPushButton *right = ui->topRightBtn_outlet;
        QVERIFY(readertest::centreOnWindow(left).x() < window->width() / 4);
        QVERIFY(readertest::centreOnWindow(right).x() > window->width() * 3 / 4);
        QCOMPARE(readertest::widgetAt(window, readertest::centreOnWindow(left)), left);
        QCOMPARE(readertest::widgetAt(window, readertest::centreOnWindow(right)), right);
        QCOMPARE(pointing(left, background), Points::Left);
        QCOMPARE(pointing(right, background), Points::Right);

        QVERIFY(readertest::clickAndWaitForPage(screen.reader, left, 51));
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, right, 50));
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, right, 49));
    }

    // The screen with its menus and each bottom panel, in both looks, drawn for a look: every
    // panel sits above the bottom menu, inside the window, and the top menu covers the titles.
    void menusAndPanels_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void menusAndPanels() {
        QFETCH(bool, day);
        setLook(day);
        Preferences::standard().setArray("bookMarkArray",
                                         {QVariantMap{{"page", "106"}, {"surah", "النساء"}}});
        readertest::Screen screen = readertest::openReader(106);
        QVERIFY(readertest::waitForPage(screen.reader, 106));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QWidget *window = screen.stack.get();
        const QString look = day ? "day" : "night";
        QVERIFY(readertest::showMenus(screen.reader));
        QVERIFY(ui->topMenu_outlet->geometry().contains(ui->surahTopLabel_outlet->geometry()));
        QVERIFY(ui->topMenu_outlet->geometry().contains(ui->juzzTopLabel_outlet->geometry()));
        QCOMPARE(ui->bottomMenu_outlet->geometry().bottom(), window->height() - 1);
        QVERIFY(readertest::render(window, "reader_menus_" + look));

        const QList<QWidget *> panels = {ui->audioChooseView_outlet, ui->fontChooseView_outlet,
                                         ui->modeChooseView_outlet, ui->navigateChooseView_outlet};
        const QStringList names = {"recite", "text", "look", "surahs"};
        for (int option = 1; option <= 4; ++option) {
            QWidget *panel = panels[option - 1];
            QVERIFY(openOption(screen.reader, option));
            QTRY_VERIFY(panel->isVisible());
            QCOMPARE(panel->geometry().bottom() + 1, ui->bottomMenu_outlet->y());
            QVERIFY(window->rect().contains(panel->geometry()));
            // Its buttons and labels are inside it and take clicks where they show.
            for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (child->isVisible())
                    QVERIFY2(panel->rect().contains(child->geometry()), qPrintable(child->objectName()));
            QVERIFY(readertest::render(window,
                                       QStringLiteral("reader_panel_%1_%2").arg(names[option - 1], look)));
            readertest::clickAt(option == 1   ? ui->bottomOptionBtn1
                                : option == 2 ? ui->bottomOptionBtn2
                                : option == 3 ? ui->bottomOptionBtn3
                                              : ui->bottomOptionBtn4);
            QTRY_VERIFY(!panel->isVisible());
        }
        QVERIFY(openOption(screen.reader, 5));
        QTRY_VERIFY(ui->bookmarksChooseView_outlet->isVisible());
        QCOMPARE(ui->bookmarksChooseView_outlet->geometry(), screen.reader->rect());
        QVERIFY(readertest::render(window, "reader_panel_bookmarks_" + look));
    }

    // The titles are set at a phone's title size, fit their labels and leave the arrows free.
    void titlesLegible_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void titlesLegible() {
        QFETCH(bool, day);
        setLook(day);
        readertest::Screen screen = readertest::openReader(106);
        QVERIFY(readertest::waitForPage(screen.reader, 106));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QCOMPARE(ui->juzzTopLabel_outlet->text(), QStringLiteral("الجزء السادس"));
        const QColor background = day ? Qt::white : Qt::black;
        struct Title {
            QLabel *label;
            int minimumInk;
        };
        for (const Title &title : {Title{ui->surahTopLabel_outlet, 26}, Title{ui->juzzTopLabel_outlet, 20}}) {
            QLabel *label = title.label;
            const Ink ink = inkOf(label->grab().toImage(), background);
            QVERIFY2(ink.height() >= title.minimumInk,
                     qPrintable(QStringLiteral("%1: %2 px").arg(label->objectName()).arg(ink.height())));
            // Nothing of the text is cut at the label's edges.
            QVERIFY(ink.top > 0 && ink.bottom < label->height() - 1);
            QVERIFY(ink.left > 0 && ink.right < label->width() - 1);
            QCOMPARE(platform::textColor(label), day ? QColor(Qt::black) : QColor(Qt::white));
            for (QWidget *arrow : {static_cast<QWidget *>(ui->topLeftBtn_outlet),
                                   static_cast<QWidget *>(ui->topRightBtn_outlet)})
                QVERIFY(!label->geometry().intersects(arrow->geometry()));
            QVERIFY(!label->geometry().intersects(ui->myQuranTable_outlet->geometry()));
        }
        QVERIFY(!ui->surahTopLabel_outlet->geometry().intersects(ui->juzzTopLabel_outlet->geometry()));
        // Every surah's and every juz's title fits its label.
        const QFontMetrics surahFont(ui->surahTopLabel_outlet->font());
        for (const SurahInfo &surah : screen.reader->pickerArray)
            QVERIFY2(surahFont.horizontalAdvance(QStringLiteral("     سورة    ") + surah.name) <=
                         ui->surahTopLabel_outlet->width(),
                     qPrintable(surah.name));
        const QFontMetrics juzFont(ui->juzzTopLabel_outlet->font());
        for (const int last : JuzPageThresholds)
            QVERIFY2(juzFont.horizontalAdvance(juzNameOfPage(last)) <= ui->juzzTopLabel_outlet->width(),
                     qPrintable(juzNameOfPage(last)));
        QVERIFY(readertest::render(screen.stack.get(), day ? "reader_day" : "reader_night"));
        // The title row at twice its size, to look at closely.
        const QPixmap titles = screen.stack->grab(QRect(0, 0, screen.stack->width(), 72));
        QVERIFY(titles.scaled(titles.size() * 2)
                    .save(qEnvironmentVariable("QURAN_RENDER_DIR") +
                          (day ? "/titles_day.png" : "/titles_night.png")));
    }

    // The picker opens at the surah of the page shown, and picking the row it shows (the surah
    // just jumped to, or the first row) jumps all the same.
    void surahPicker() {
        readertest::Screen screen = readertest::openReader(51);
        QVERIFY(readertest::waitForPage(screen.reader, 51));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        platform::PickerView *picker = ui->pickerView_outlet;
        QVERIFY(openOption(screen.reader, 4));
        QTRY_VERIFY(ui->navigateChooseView_outlet->isVisible());
        QCOMPARE(picker->selectedRowInComponent(), 2); // آل عمران, on pages 50 to 76
        QVERIFY(picker->viewport()->rect().contains(picker->visualItemRect(picker->item(2))));

        // Picking the surah shown goes to its first page, at the surah's start.
        QVERIFY(pickRow(screen.reader, 2, 50));
        QCOMPARE(screen.reader->pageNumber, 50);
        QCOMPARE(screen.reader->SurahScrollTarget, -1);
        // The page is scrolled away; picking the same row again brings the surah's start back.
        platform::TableView *table = ui->myQuranTable_outlet;
        table->setContentOffset(QPoint(0, 300), false);
        QVERIFY(pickRow(screen.reader, 2, 50));
        QCOMPARE(table->contentOffset().y(), 0);

        // The first row, shown already on page 1.
        QVERIFY(pickRow(screen.reader, 0, 1));
        QCOMPARE(picker->selectedRowInComponent(), 0);
        QVERIFY(pickRow(screen.reader, 0, 1));
        // Another surah: page and picker follow.
        QVERIFY(pickRow(screen.reader, 4, 106));
        QCOMPARE(ui->juzzTopLabel_outlet->text(), QStringLiteral("الجزء السادس"));
        QCOMPARE(screen.reader->SelectedIndex, 1);
        QVERIFY(readertest::render(screen.stack.get(), "reader_picker"));

        // Turned to the next page with the arrow, the picker follows the title's surah. (The
        // menus cover the arrows: a tap on the page puts them away.)
        readertest::tapPage(screen.reader);
        QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topLeftBtn_outlet, 107));
        QCOMPARE(picker->selectedRowInComponent(), 4);
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topRightBtn_outlet, 106));
        QCOMPARE(picker->selectedRowInComponent(), 4);
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topRightBtn_outlet, 105));
        QCOMPARE(picker->selectedRowInComponent(), 3); // النساء
    }

    // The surah picker scrolls under a finger's drag, in both looks, without jumping anywhere:
    // neither the row the drag starts on nor the one it ends on is picked, and no scroll bar
    // shows. A tap then picks the row under it.
    void surahPickerScrollsByADrag_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("day") << true;
        QTest::newRow("night") << false;
    }
    void surahPickerScrollsByADrag() {
        QFETCH(bool, day);
        setLook(day);
        readertest::Screen screen = readertest::openReader(51);
        QVERIFY(readertest::waitForPage(screen.reader, 51));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        platform::PickerView *picker = ui->pickerView_outlet;
        QVERIFY(openOption(screen.reader, 4));
        QTRY_VERIFY(ui->navigateChooseView_outlet->isVisible());
        QVERIFY(testsupport::waitForStillness(picker));
        QCOMPARE(picker->selectedRowInComponent(), 2);
        QVERIFY(!picker->verticalScrollBar()->isVisible());
        QVERIFY(readertest::render(screen.stack.get(), day ? "reader_picker_day" : "reader_picker_night"));

        QSignalSpy reloaded(screen.reader, &ReadControllerTarvel::pageTableReloaded);
        const int before = picker->verticalScrollBar()->value();
        const int firstRow = picker->indexAt(QPoint(5, 1)).row();
        const QRect sight = picker->viewport()->rect();
        const QPoint from =
            picker->viewport()->mapTo(screen.stack.get(), sight.center() + QPoint(0, sight.height() / 3));
        QVERIFY(readertest::widgetAt(screen.stack.get(), from) == picker->viewport());
        testsupport::dragAcross(screen.stack.get(), from, from - QPoint(0, sight.height() * 2 / 3), 8, 30);
        QVERIFY(testsupport::waitForScrollRest(picker));
        QVERIFY(picker->verticalScrollBar()->value() > before);
        QVERIFY(picker->indexAt(QPoint(5, 1)).row() > firstRow);
        QVERIFY(!picker->verticalScrollBar()->isVisible());
        QVERIFY(reloaded.isEmpty());
        QCOMPARE(screen.reader->pageNumber, 51);
        QCOMPARE(picker->selectedRowInComponent(), 2);
        QVERIFY(readertest::render(screen.stack.get(),
                                   day ? "reader_picker_dragged_day" : "reader_picker_dragged_night"));

        // Dragged back down past the first row, it rests at the top; a tap on the row of
        // المائدة, where it shows, goes to its page.
        // (The picker opened with its chosen row in the middle, below the top: twice the way back.)
        for (int drag = 0; drag < 2; ++drag) {
            testsupport::dragAcross(screen.stack.get(), from - QPoint(0, sight.height() * 2 / 3), from, 8,
                                    30);
            QVERIFY(testsupport::waitForScrollRest(picker));
        }
        QCOMPARE(picker->verticalScrollBar()->value(), 0);
        QVERIFY(reloaded.isEmpty());
        // Rows are tall: a short, slow drag brings the row of المائدة wholly into sight.
        testsupport::dragAcross(screen.stack.get(), from, from - QPoint(0, 70), 10, 40);
        QVERIFY(testsupport::waitForScrollRest(picker));
        QVERIFY(reloaded.isEmpty());
        const QRect row = picker->visualItemRect(picker->item(4));
        QVERIFY(sight.contains(row));
        QTest::mouseClick(screen.stack->windowHandle(), Qt::LeftButton, {},
                          picker->viewport()->mapTo(screen.stack.get(), row.center()));
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
        QCOMPARE(reloaded.size(), 1);
        QCOMPARE(reloaded.last().value(0).toInt(), 106);
        QCOMPARE(picker->selectedRowInComponent(), 4);
    }

    // While the page waits, for its font or for a verse to load, its busy cover keeps swipes off
    // the page, but a tap still brings the menus and their back button works.
    void backWhileThePageWaits_data() {
        QTest::addColumn<bool>("forFont");
        QTest::newRow("waiting for the page's font") << true;
        QTest::newRow("waiting for a verse") << false;
    }
    void backWhileThePageWaits() {
        QFETCH(bool, forFont);
        auto server = readertest::startPeers();
        QVERIFY(server);
        platform::Reachability::force(true);
        readertest::fillOtherPages({300, 301, 302, 303});
        const int page = forFont ? 300 : 50;
        server->setBehaviour(forFont ? "/Quran_fonts/page_300.ttf" : "/data/reciter1_64kbps/003001.mp3",
                             peers::PeerServer::Behaviour::Hang);
        readertest::Screen screen = readertest::openReader(page);
        QVERIFY(forFont || readertest::waitForPage(screen.reader, page));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        platform::TableView *table = ui->myQuranTable_outlet;
        if (!forFont) {
            QVERIFY(openOption(screen.reader, 1));
            QTRY_VERIFY(ui->audioChooseView_outlet->isVisible());
            readertest::clickAt(ui->playStopBtn_outlet);
            // The menus go away with a tap, which the cover lets through.
            QTRY_VERIFY(platform::ProgressOverlay::isShown(table));
            readertest::tapPage(screen.reader);
            QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        }
        QTRY_VERIFY(platform::ProgressOverlay::isShown(table));
        QVERIFY(ui->topMenu_outlet->isHidden());
        QVERIFY(
            readertest::render(screen.stack.get(), forFont ? "reader_waiting_font" : "reader_waiting_verse"));

        // A swipe over the cover turns nothing.
        QWindow *window = screen.stack->windowHandle();
        const QPoint middle = readertest::centreOnWindow(table);
        QTest::mousePress(window, Qt::LeftButton, {}, middle - QPoint(100, 0));
        QTest::mouseMove(window, middle);
        QTest::mouseRelease(window, Qt::LeftButton, {}, middle + QPoint(100, 0));
        QTest::qWait(50);
        QCOMPARE(screen.reader->pageNumber, page);

        QVERIFY(readertest::showMenus(screen.reader));
        QVERIFY(platform::ProgressOverlay::isShown(table));
        QCOMPARE(readertest::widgetAt(screen.stack.get(), readertest::centreOnWindow(ui->backBtn_outlet)),
                 ui->backBtn_outlet);
        readertest::clickAt(ui->backBtn_outlet);
        QTRY_COMPARE(screen.stack->viewControllers().size(), 1);
        QTRY_VERIFY(screen.reader.isNull());
    }

    // During recitation the verse recited stays in view above the recitation panel, verse after
    // verse down the page, and after the turn to the next page (which starts at its top).
    void recitedVerseInView_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("name");
        QTest::newRow("page 50, one long surah section") << 50 << 51 << "reader_reciting";
        QTest::newRow("page 105 to 107, across a surah's start") << 105 << 107 << "reader_reciting_across";
    }
    void recitedVerseInView() {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, name);
        auto server = readertest::startPeers();
        QVERIFY(server);
        platform::Reachability::force(true);
        ReadControllerTarvel::RecitedVerseMark = {};
        const PageVerse &first = PageVerseTable::bundled()->verses(end).first();
        server->setBehaviour(QStringLiteral("/data/reciter1_64kbps/%1%2.mp3")
                                 .arg(first.suraNumber, 3, 10, QLatin1Char('0'))
                                 .arg(first.idNumber, 3, 10, QLatin1Char('0')),
                             peers::PeerServer::Behaviour::Hang);
        readertest::Screen screen = readertest::openReader(start);
        QVERIFY(readertest::waitForPage(screen.reader, start));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QVERIFY(openOption(screen.reader, 1));
        QTRY_VERIFY(ui->audioChooseView_outlet->isVisible());
        readertest::clickAt(ui->continuousBtn_outlet);
        QVERIFY(screen.reader->recitation()->isContinuous());

        // Every build of the page while a verse plays: where is that verse?
        QWidget *window = screen.stack.get();
        QList<int> pages;
        QStringList outOfView;
        connect(screen.reader, &ReadControllerTarvel::pageTableReloaded, this, [&](int page) {
            const ReadControllerTarvel::VerseMark mark = ReadControllerTarvel::RecitedVerseMark;
            const QRect verse = recitedOnWindow(screen.reader);
            platform::TableView *table = ui->myQuranTable_outlet;
            const QRect view(table->viewport()->mapTo(window, QPoint(0, 0)), table->viewport()->size());
            const int panelTop = ui->audioChooseView_outlet->mapTo(window, QPoint(0, 0)).y();
            // All of it, or, for a verse taller than the view, its start.
            const int bottom = qMin(view.bottom(), panelTop - 1);
            const bool seen =
                !verse.isEmpty() && verse.top() >= view.top() &&
                (verse.bottom() <= bottom || (verse.height() > view.height() && verse.top() < bottom));
            if (!seen)
                outOfView << QStringLiteral("%1:%2 on page %3 at %4-%5 (view %6-%7, panel %8)")
                                 .arg(mark.surah)
                                 .arg(mark.verse)
                                 .arg(page)
                                 .arg(verse.top())
                                 .arg(verse.bottom())
                                 .arg(view.top())
                                 .arg(view.bottom())
                                 .arg(panelTop);
            if (pages.isEmpty() || pages.last() != page)
                pages << page;
        });
        readertest::clickAt(ui->playStopBtn_outlet);
        // On to the last page, whose first verse starts with the page at its top (and its stream
        // never answers, so the recitation stays there).
        QTRY_VERIFY_WITH_TIMEOUT(screen.reader->pageNumber == end, 30000);
        QTRY_VERIFY(ReadControllerTarvel::RecitedVerseMark.surah == first.suraNumber &&
                    ReadControllerTarvel::RecitedVerseMark.verse == first.idNumber);
        QCOMPARE(ui->myQuranTable_outlet->contentOffset().y(), 0);
        QVERIFY(readertest::render(window, name));
        QList<int> turned;
        for (int page = start; page <= end; ++page)
            turned << page;
        QCOMPARE(pages, turned);
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join("; ")));
    }
};

QTEST_MAIN(ReaderScreenTest)
#include "tst_readerscreen.moc"
