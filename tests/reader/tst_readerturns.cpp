// Turning pages by swipe and button, the plan page that follows the turns in plan mode, the
// full-reading alert, the menus and their panels, the day and night looks, text size and
// brightness (also from stored values that are out of range), and the back action.
#include "app/AppDelegate.h"
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "platform/JustifiedTextView.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "platform/ViewStyle.h"
#include "reader/BookMarkCell1.h"
#include "reader/ReadCell.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"

#include "ui_ReadControllerTarvel.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using platform::Preferences;

class ReaderTurnsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;

    static QStringList alertTitles() {
        QStringList list;
        for (const platform::Alert::Record &r : platform::Alert::shown())
            list << r.title;
        return list;
    }
    static QColor label(QWidget *panel, int tag) {
        for (QLabel *l : panel->findChildren<QLabel *>())
            if (platform::viewTag(l) == tag)
                return platform::textColor(l);
        return {};
    }
    // A drag of the mouse across the page.
    static void drag(QWidget *widget, QPoint from, QPoint to) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, (from + to) / 2);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }
    static QWidget *pageText(ReadControllerTarvel *reader) {
        auto *table = reader->outlets()->myQuranTable_outlet;
        return table->cellForRowAtIndexPath({0, 0})->findChild<QWidget *>("readTextView_outlet");
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 8, 9, 10, 11, 12, 49, 50, 603, 604}));
    }
    void init() {
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 3, 8, 9, 10, 11, 12, 49, 50, 603, 604}));
    }
    void cleanup() {
        platform::Reachability::unforce();
        platform::Animation::setSpeedFactor(0);
    }

    // The first page has nothing before it and the last nothing after; the direction is kept.
    void turnsAtTheEnds() {
        readertest::Screen first = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(first.reader, 1));
        first.reader->swipeLeftAction(nullptr);
        QCOMPARE(first.reader->pageNumber, 1);
        QVERIFY(first.reader->Backward && !first.reader->Forward);

        readertest::Screen last = readertest::openReader(604);
        QVERIFY(readertest::waitForPage(last.reader, 604));
        last.reader->swipeRightAction(nullptr);
        QCOMPARE(last.reader->pageNumber, 604);
        QVERIFY(last.reader->Forward && !last.reader->Backward);
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // A real drag: rightwards turns forward, leftwards back; the page then starts at its top
    // (forward) or its end (backward).
    void swipes() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        platform::TableView *table = screen.reader->outlets()->myQuranTable_outlet;
        drag(pageText(screen.reader), {60, 200}, {220, 210});
        QVERIFY(readertest::waitForPage(screen.reader, 3));
        QCOMPARE(table->contentOffset().y(), 0);
        drag(pageText(screen.reader), {220, 200}, {40, 190});
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        QCOMPARE(table->contentOffset().y(), table->contentSize().height() - table->bounds().height());
        QVERIFY(!screen.reader->Backward && !screen.reader->Forward);
        // A short or mostly vertical drag is no swipe.
        drag(pageText(screen.reader), {100, 200}, {120, 205});
        drag(pageText(screen.reader), {100, 100}, {160, 400});
        QTest::qWait(50);
        QCOMPARE(screen.reader->pageNumber, 2);
    }

    // A reader left at rest lays the pages on either side out before they are asked for; the
    // page a swipe then brings is still the right one, every verse in its own page's font, and
    // at the text size of the moment, also when the size changed after the pages were prepared.
    void turnAfterRest_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("resize");
        QTest::newRow("forward") << true << false;
        QTest::newRow("back") << false << false;
        QTest::newRow("forward, new size") << true << true;
        QTest::newRow("back, new size") << false << true;
    }
    void turnAfterRest() {
        QFETCH(bool, forward);
        QFETCH(bool, resize);
        readertest::Screen screen = readertest::openReader(10);
        QSignalSpy prepared(screen.reader.data(), &ReadControllerTarvel::sidePagesPrepared);
        QVERIFY(readertest::waitForPage(screen.reader, 10));
        QVERIFY(prepared.wait(20000));
        if (resize) {
            QVERIFY(readertest::showMenus(screen.reader));
            auto *ui = screen.reader->outlets();
            readertest::clickAt(ui->bottomOptionBtn2);
            QTRY_VERIFY(ui->fontSlider_outlet->isVisible());
            platform::Slider *slider = ui->fontSlider_outlet;
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_End); // as the user drags it to the end
            QVERIFY(readertest::waitForPage(screen.reader, 10));
            QCOMPARE(screen.reader->size, int(slider->maximumValue()));
            readertest::tapPage(screen.reader);
            QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        }
        const int page = forward ? 11 : 9;
        if (forward)
            drag(pageText(screen.reader), {60, 200}, {220, 210});
        else
            drag(pageText(screen.reader), {220, 200}, {40, 190});
        QVERIFY(readertest::waitForPage(screen.reader, page));
        const QList<readertest::Run> runs = readertest::sectionRuns(screen.reader, 0);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().family, QString("AQF_P%1_HA").arg(page, 3, 10, QChar('0')));
        QString shown;
        for (const PageVerse &verse : screen.reader->pageVerses())
            shown += QString(verse.text).remove(' ').remove(QChar(0x2004));
        QString drawn = runs.first().text;
        drawn.remove(QRegularExpression(QStringLiteral("[\\x{2004}\\x{06DD}\\x{0660}-\\x{0669}]")));
        QCOMPARE(drawn, shown);
        auto *cell = qobject_cast<ReadCell *>(
            screen.reader->outlets()->myQuranTable_outlet->cellForRowAtIndexPath({0, 0}));
        QVERIFY(cell);
        QCOMPARE(cell->readTextView_outlet->textLayout()->runs().first().font.pointSize(),
                 screen.reader->size);
        QVERIFY(readertest::render(
            screen.stack.get(),
            QStringLiteral("reader_turn_after_rest_%1_%2").arg(page).arg(screen.reader->size)));
    }

    // The banners of a page turned to after a rest (made while the reader was idle) are that
    // page's, in the look of the moment, also when the look changed after they were made.
    void bannersAfterRest_data() {
        QTest::addColumn<bool>("changeLook");
        QTest::newRow("same look") << false;
        QTest::newRow("look changed at rest") << true;
    }
    void bannersAfterRest() {
        QFETCH(bool, changeLook);
        readertest::Screen screen = readertest::openReader(603);
        QSignalSpy prepared(screen.reader.data(), &ReadControllerTarvel::sidePagesPrepared);
        QVERIFY(readertest::waitForPage(screen.reader, 603));
        QVERIFY(prepared.wait(20000));
        const auto *ui = screen.reader->outlets();
        bool day = Preferences::standard().string("Day") == QLatin1String("1");
        if (changeLook) {
            QVERIFY(readertest::showMenus(screen.reader));
            readertest::clickAt(ui->bottomOptionBtn3);
            QTRY_VERIFY(ui->modeChooseView_outlet->isVisible());
            readertest::clickAt(day ? ui->nightBtn_outlet : ui->dayBtn_outlet);
            day = !day;
            QTRY_COMPARE(Preferences::standard().string("Day") == QLatin1String("1"), day);
            readertest::tapPage(screen.reader);
            QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        }
        drag(pageText(screen.reader), {60, 200}, {220, 210});
        QVERIFY(readertest::waitForPage(screen.reader, 604));
        platform::TableView *table = ui->myQuranTable_outlet;
        const QStringList titles{"سورة    الإخلاص", "سورة    الفلق", "سورة    الناس"};
        QCOMPARE(table->numberOfSections(), int(titles.size()));
        for (int section = 0; section < titles.size(); ++section) {
            QWidget *header = table->headerViewForSection(section);
            QVERIFY(header && header->isVisible());
            QCOMPARE(header->parentWidget()->parentWidget(), table->viewport());
            auto *title = header->findChild<QLabel *>("bannerTitle");
            QCOMPARE(title->text(), titles[section]);
            QCOMPARE(platform::textColor(title), day ? QColor(Qt::black) : QColor(Qt::white));
            QCOMPARE(platform::Image::viewImageName(header->findChild<QLabel *>("bannerImage")),
                     day ? QStringLiteral("soura_label_day.png") : QStringLiteral("soura_label_night.png"));
            QCOMPARE(header->width(), table->viewport()->width());
        }
        QVERIFY(readertest::render(screen.stack.get(),
                                   QStringLiteral("reader_banners_after_rest_%1").arg(day ? "day" : "night")));
    }

    // A page reached by a move shows from its first line, wherever the page left was scrolled to
    // (a backward turn shows the page's end, where reading back goes on). The moves are made as
    // a user makes them, at a size where the page is taller than a phone's screen, with the
    // page's scrolling animated as on a phone.
    void newPageShownFromItsStart_data() {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("swipe forward") << "swipe forward" << 10 << 11 << false;
        QTest::newRow("swipe back") << "swipe back" << 11 << 10 << true;
        QTest::newRow("arrow forward") << "arrow forward" << 10 << 11 << false;
        QTest::newRow("arrow back") << "arrow back" << 11 << 10 << true;
        QTest::newRow("surah picker") << "picker" << 49 << 50 << false;
        QTest::newRow("page bookmark") << "bookmark" << 8 << 12 << false;
    }
    void newPageShownFromItsStart() {
        QFETCH(QString, move);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, atEnd);
        Preferences::standard().setInteger("FontSize", 30);
        Preferences::standard().setArray("bookMarkArray",
                                         {QVariantMap{{"page", QString::number(to)}, {"surah", "?"}}});
        readertest::Screen screen = readertest::openReader(from);
        QVERIFY(readertest::waitForPage(screen.reader, from));
        QCOMPARE(screen.stack->size(), QSize(390, 844));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        QWidget *window = screen.stack.get();
        platform::TableView *table = ui->myQuranTable_outlet;
        auto settled = [table] {
            return QTest::qWaitFor([table] { return !table->isScrollAnimating(); }, 5000);
        };
        auto end = [table] { return table->contentSize().height() - table->viewport()->height(); };

        // To the page's end: a finger's drag up the page, then the wheel the rest of the way.
        QVERIFY(end() > 300);
        const QPoint middle = table->viewport()->mapTo(window, table->viewport()->rect().center());
        testsupport::dragAcross(window, middle, middle - QPoint(5, 200), 8, 30);
        QVERIFY(testsupport::waitForScrollRest(table));
        QVERIFY(table->contentOffset().y() > 100);
        for (int turn = 0; turn < 100 && table->contentOffset().y() < end(); ++turn) {
            const QPointF at = table->viewport()->rect().center();
            QWheelEvent wheel(at, table->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(table->viewport(), &wheel);
        }
        QVERIFY(settled());
        QCOMPARE(table->contentOffset().y(), end());
        QCOMPARE(reader->pageNumber, from);

        // The menus and a panel, where the move needs them, are opened first.
        QPoint row;
        if (move == QLatin1String("picker")) {
            QVERIFY(readertest::showMenus(reader));
            readertest::clickAt(ui->bottomOptionBtn4);
            QTRY_VERIFY(ui->navigateChooseView_outlet->isVisible());
            platform::PickerView *picker = ui->pickerView_outlet;
            picker->scrollToItem(picker->item(2)); // آل عمران, from the top of page 50
            row = picker->viewport()->mapTo(window, picker->visualItemRect(picker->item(2)).center());
        } else if (move == QLatin1String("bookmark")) {
            QVERIFY(readertest::showMenus(reader));
            readertest::clickAt(ui->bottomOptionBtn5);
            QTRY_VERIFY(ui->bookmarksChooseView_outlet->isVisible());
            auto *cell = qobject_cast<BookMarkCell1 *>(ui->myTableView_outlet->cellForRowAtIndexPath({0, 0}));
            QVERIFY(cell);
            row = cell->surahName_outlet->mapTo(window, cell->surahName_outlet->rect().center());
        }
        // The page is still far down (the menus made it shorter on the screen).
        QVERIFY(table->contentOffset().y() > 300);

        platform::Animation::setSpeedFactor(1);
        QSignalSpy reloads(reader, &ReadControllerTarvel::pageTableReloaded);
        if (move.startsWith(QLatin1String("swipe"))) {
            // A sideways drag across the page, through the window.
            const int dx = move.endsWith(QLatin1String("forward")) ? 80 : -80;
            QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, middle - QPoint(dx, 0));
            for (int step = 1; step <= 6; ++step)
                QTest::mouseMove(window->windowHandle(),
                                 middle - QPoint(dx, 0) + QPoint(dx * step / 3, step));
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, middle + QPoint(dx, 6));
        } else if (move.startsWith(QLatin1String("arrow"))) {
            readertest::clickAt(move.endsWith(QLatin1String("forward")) ? ui->topLeftBtn_outlet
                                                                        : ui->topRightBtn_outlet);
        } else {
            QCOMPARE(readertest::widgetAt(window, row)->window(), window);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, row);
        }
        QTRY_VERIFY(!reloads.isEmpty());
        QCOMPARE(reloads.first().value(0).toInt(), to);
        QCOMPARE(reader->pageNumber, to);
        QVERIFY(end() > 300);
        // The new page does not show where the page left was: it opens at its start, and a
        // backward turn goes on from there to its end.
        if (!atEnd)
            QCOMPARE(table->contentOffset().y(), 0);
        QVERIFY(settled());
        QTest::qWait(1); // anything the move left for the next turn of the loop
        QVERIFY(settled());
        QCOMPARE(table->contentOffset().y(), atEnd ? end() : 0);
    }

    void planPage_data() {
        QTest::addColumn<int>("fromSchedule");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("stored");
        QTest::newRow("forward from the plan page") << 786 << "10" << 10 << true << "11";
        QTest::newRow("forward from another page") << 786 << "10" << 8 << true << "10";
        QTest::newRow("back from the plan page") << 786 << "11" << 11 << false << "10";
        QTest::newRow("back from another page") << 786 << "11" << 12 << false << "11";
        QTest::newRow("not in plan mode") << 0 << "10" << 10 << true << "10";
        // Stored numbers at the ends of the 64-bit range move nothing (and do not wrap round).
        QTest::newRow("largest number, forward")
            << 786 << "9223372036854775807" << 10 << true << "9223372036854775807";
        QTest::newRow("lowest number, back")
            << 786 << "-9223372036854775808" << 12 << false << "-9223372036854775808";
        QTest::newRow("2^32 + 10, forward from 10") << 786 << "4294967306" << 10 << true << "4294967306";
    }
    void planPage() {
        QFETCH(int, fromSchedule);
        QFETCH(QString, progress);
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(QString, stored);
        Preferences::standard().setString("progress", progress);
        readertest::Screen screen = readertest::openReader(start, fromSchedule);
        QVERIFY(readertest::waitForPage(screen.reader, start));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        screen.reader->nextAndPreviousPage_Action(forward ? ui->topLeftBtn_outlet : ui->topRightBtn_outlet);
        QCOMPARE(screen.reader->pageNumber, forward ? start + 1 : start - 1);
        QCOMPARE(Preferences::standard().string("progress"), stored);
    }

    // Once the plan has reached the last page, every forward turn says so, also where it cannot
    // turn and also outside plan mode.
    void fullReadingAlert_data() {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("fromSchedule");
        QTest::addColumn<int>("alerts");
        QTest::newRow("604, on 604, plan mode") << "604" << 604 << 786 << 1;
        QTest::newRow("700, on page 2") << "700" << 2 << 0 << 1;
        QTest::newRow("603 to 604 in plan mode") << "603" << 603 << 786 << 1;
        QTest::newRow("603, on page 2") << "603" << 2 << 0 << 0;
    }
    void fullReadingAlert() {
        QFETCH(QString, progress);
        QFETCH(int, start);
        QFETCH(int, fromSchedule);
        QFETCH(int, alerts);
        Preferences::standard().setString("progress", progress);
        readertest::Screen screen = readertest::openReader(start, fromSchedule);
        QVERIFY(readertest::waitForPage(screen.reader, start));
        screen.reader->swipeRightAction(nullptr);
        QCOMPARE(alertTitles().count("Al Quran"), alerts);
        if (alerts) {
            QCOMPARE(platform::Alert::shown().last().message,
                     QStringLiteral("Jazāk Allāh! you have read full Quran"));
            QCOMPARE(platform::Alert::shown().last().button, QStringLiteral("OK"));
        }
    }

    // A tap shows the menus (0.4 s) and, while a recitation is on, the recitation panel; the
    // next tap hides them again.
    void tapShowsAndHidesTheMenus() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        QVERIFY(ui->topMenu_outlet->isHidden());
        reader->isAudioPlaying = true;
        QTest::mouseClick(pageText(reader), Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_VERIFY(!ui->topMenu_outlet->isHidden());
        QCOMPARE(platform::Animation::lastRequestedDuration(), 0.4);
        QCOMPARE(ui->topMenu_outlet->y(), 0);
        QCOMPARE(ui->bottomMenu_outlet->geometry().bottom() + 1, reader->height());
        QVERIFY(ui->audioChooseView_outlet->isVisible());
        QCOMPARE(ui->audioChooseView_outlet->geometry().bottom() + 1, ui->bottomMenu_outlet->y());
        // The page ends above the recitation panel, so that every verse can be brought into view.
        QCOMPARE(ui->myQuranTable_outlet->geometry().bottom() + 1, ui->audioChooseView_outlet->y());
        QCOMPARE(reader->bottomSelectedValue, 1);
        QCOMPARE(platform::textColor(ui->bottomOptionLbl1), QColor(Qt::black));
        QCOMPARE(platform::textColor(ui->bottomOptionLbl2), QColor(Qt::white));
        QVERIFY(!reader->testAttribute(Qt::WA_TransparentForMouseEvents));

        QTest::mouseClick(pageText(reader), Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_VERIFY(ui->topMenu_outlet->isHidden());
        QVERIFY(ui->bottomMenu_outlet->isHidden());
        QVERIFY(!ui->audioChooseView_outlet->isVisible());
        QCOMPARE(ui->myQuranTable_outlet->geometry().bottom() + 1, reader->height());
        QCOMPARE(platform::textColor(ui->bottomOptionLbl1), QColor(Qt::white));
    }

    // An option opens its panel and closes it on the second press; a panel closed by a tap
    // takes two presses to open again.
    void bottomMenuOptions() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        reader->AddMenuView_Animation();
        QWidget *fontPanel = ui->fontChooseView_outlet;
        QTest::mouseClick(ui->bottomOptionBtn2, Qt::LeftButton);
        QVERIFY(fontPanel->isVisible());
        QCOMPARE(reader->bottomSelectedValue, 2);
        QTest::mouseClick(ui->bottomOptionBtn2, Qt::LeftButton);
        QVERIFY(!fontPanel->isVisible());
        QCOMPARE(reader->bottomSelectedValue, -1);
        QTest::mouseClick(ui->bottomOptionBtn2, Qt::LeftButton);
        QVERIFY(fontPanel->isVisible());
        reader->ViewTapped(nullptr); // closes the panels and hides the menus
        reader->AddMenuView_Animation();
        QVERIFY(!fontPanel->isVisible());
        QTest::mouseClick(ui->bottomOptionBtn2, Qt::LeftButton);
        QVERIFY(!fontPanel->isVisible());
        QTest::mouseClick(ui->bottomOptionBtn2, Qt::LeftButton);
        QVERIFY(fontPanel->isVisible());
        QCOMPARE(platform::textColor(ui->bottomOptionLbl2), QColor(Qt::black));
    }

    // While the bookmark panel covers the page, swipes, buttons and taps do nothing.
    void bookmarkPanelBlocksTheRest() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        reader->AddMenuView_Animation();
        reader->bottomMenu_Action(reader->outlets()->bottomOptionBtn5);
        QCOMPARE(reader->bookMarkViewOnTop, 1);
        drag(reader->outlets()->bookmarksChooseView_outlet, {60, 400}, {250, 400});
        QTest::qWait(50);
        reader->swipeLeftAction(nullptr);
        reader->nextAndPreviousPage_Action(reader->outlets()->topLeftBtn_outlet);
        reader->ViewTapped(nullptr);
        QCOMPARE(reader->pageNumber, 2);
        QVERIFY(!reader->outlets()->topMenu_outlet->isHidden());
        QVERIFY(reader->outlets()->bookmarksChooseView_outlet->isVisible());
    }

    // Night unless "Day" holds "1"; the day button stores it and redraws in the day look.
    void dayAndNight() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        auto look = [&] {
            const QList<readertest::Run> runs = readertest::sectionRuns(reader, 0);
            auto *banner =
                ui->myQuranTable_outlet->headerViewForSection(0)->findChild<QLabel *>("bannerImage");
            return QStringList{platform::backgroundColor(reader).name(),
                               runs.first().color.name(),
                               platform::textColor(ui->surahTopLabel_outlet).name(),
                               platform::Image::buttonImageName(ui->topLeftBtn_outlet),
                               platform::Image::buttonImageName(ui->topRightBtn_outlet),
                               platform::Image::viewImageName(banner)};
        };
        QCOMPARE(look(), (QStringList{"#000000", "#ffffff", "#ffffff", "page_left_white.png",
                                      "page_right_white.png", "soura_label_night.png"}));
        reader->dayBtn_Action(ui->dayBtn_outlet);
        QCOMPARE(Preferences::standard().string("Day"), QStringLiteral("1"));
        QCOMPARE(label(ui->modeChooseView_outlet, 101), QColor(Qt::black));
        QCOMPARE(label(ui->modeChooseView_outlet, 102), QColor(Qt::white));
        QVERIFY(readertest::waitForPage(reader, 2));
        QCOMPARE(look(), (QStringList{"#ffffff", "#000000", "#000000", "page_left.png", "page_right.png",
                                      "soura_label_day.png"}));
        reader->dayBtn_Action(ui->nightBtn_outlet);
        QCOMPARE(Preferences::standard().string("Day"), QStringLiteral("0"));
        QCOMPARE(label(ui->modeChooseView_outlet, 101), QColor(Qt::white));
    }

    // Sizes and brightness come from the store only as far as the sliders reach; nothing or
    // less means unset.
    void storedSettings_data() {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QVariant>("fontSize");
        QTest::addColumn<QVariant>("brightness");
        QTest::addColumn<int>("size");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("alpha");
        QTest::newRow("phone, nothing stored")
            << "phone" << QVariant() << QVariant() << 25 << 25.0 << 30.0 << 1.0;
        QTest::newRow("tablet, nothing stored")
            << "tablet" << QVariant() << QVariant() << 35 << 35.0 << 70.0 << 1.0;
        QTest::newRow("phone, 28 and 0.5")
            << "phone" << QVariant(28) << QVariant(0.5) << 28 << 25.0 << 30.0 << 0.5;
        QTest::newRow("zeros") << "phone" << QVariant(0) << QVariant(0.0) << 25 << 25.0 << 30.0 << 1.0;
        QTest::newRow("negative") << "phone" << QVariant(-4) << QVariant(-0.5) << 25 << 25.0 << 30.0 << 1.0;
        QTest::newRow("too large") << "phone" << QVariant(200) << QVariant(7.0) << 30 << 25.0 << 30.0 << 1.0;
        QTest::newRow("too small") << "tablet" << QVariant(12) << QVariant(0.05) << 35 << 35.0 << 70.0 << 0.3;
    }
    void storedSettings() {
        QFETCH(QString, idiom);
        QFETCH(QVariant, fontSize);
        QFETCH(QVariant, brightness);
        QFETCH(int, size);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, alpha);
        platform::Config::set("Idiom", idiom);
        Preferences::standard().setObject("FontSize", fontSize);
        Preferences::standard().setObject("BrightnessValue", brightness);
        readertest::Screen screen = readertest::openReader(2);
        const bool shown = readertest::waitForPage(screen.reader, 2);
        platform::Config::set("Idiom", QString());
        QVERIFY(shown);
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QCOMPARE(screen.reader->size, size);
        QCOMPARE(ui->fontSlider_outlet->minimumValue(), minimum);
        QCOMPARE(ui->fontSlider_outlet->maximumValue(), maximum);
        QCOMPARE(ui->fontSlider_outlet->value(), double(size));
        QCOMPARE(ui->brightnessSlider_outlet->value(), alpha);
        QCOMPARE(ui->myQuranTable_outlet->contentOpacity(), alpha);
        QCOMPARE(platform::viewAlpha(ui->QuranTextField_outlet), alpha);
        auto *cell = ui->myQuranTable_outlet->cellForRowAtIndexPath({0, 0});
        auto *text = cell->findChild<platform::JustifiedTextView *>("readTextView_outlet");
        QVERIFY(text && text->textLayout());
        QCOMPARE(text->textLayout()->runs().first().font.pointSize(), size);
        // What was stored stays as it was.
        QCOMPARE(Preferences::standard().object("FontSize"), fontSize);
    }

    void slidersStoreWhatTheyShow() {
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        ui->fontSlider_outlet->setFocus();
        QTest::keyClick(ui->fontSlider_outlet, Qt::Key_End); // as the user drags it to the end
        QCOMPARE(screen.reader->size, 30);
        QCOMPARE(Preferences::standard().integer("FontSize"), 30);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        QCOMPARE(readertest::sectionRuns(screen.reader, 0).size() > 0, true);
        QTest::keyClick(ui->brightnessSlider_outlet, Qt::Key_Home);
        QCOMPARE(Preferences::standard().real("BrightnessValue"), 0.3);
        QCOMPARE(ui->myQuranTable_outlet->contentOpacity(), 0.3);
    }

    // Back asks for the first kind of interstitial during the first five launches, then for
    // the second, and returns to the home screen.
    void back_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("secondary");
        QTest::newRow("5") << 5 << false;
        QTest::newRow("6") << 6 << true;
    }
    void back() {
        QFETCH(int, count);
        QFETCH(bool, secondary);
        AppDelegate delegate;
        platform::Application::sharedApplication()->setDelegate(&delegate);
        Preferences::standard().setInteger("count", count);
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        platform::startLogCapture();
        screen.reader->AddMenuView_Animation();
        QTest::mouseClick(screen.reader->outlets()->backBtn_outlet, Qt::LeftButton);
        QCOMPARE(screen.stack->viewControllers().size(), 1);
        QTRY_VERIFY(screen.reader.isNull());
        QCOMPARE(platform::takeCapturedLog().filter("Advertising (secondary)").isEmpty(), !secondary);
        platform::Application::sharedApplication()->setDelegate(nullptr);
    }
};

QTEST_MAIN(ReaderTurnsTest)
#include "tst_readerturns.moc"
