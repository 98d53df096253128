// The page reader's panels are built when the user first opens one: a reading that never opens
// a panel never builds any, and a panel built late works by clicks and takes the look that holds
// at the time, the night look included. Every outlet reaches the widget of its name, building
// only the menu or panel that holds it.
#include "tests/reader/ReaderFixture.h"

#include "platform/Image.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "tests/support/ClickThrough.h"
#include "ui_ReadControllerTarvel.h"

#include <QAbstractButton>
#include <QStyleOptionSlider>
#include <QtTest>

using platform::Preferences;

namespace {

// The seven lazily built holders, named by object name. A name found below the reader shows that
// its holder exists. everyOutletReachesItsWidget compares against this list whole and in this
// order, so the order here is part of what is checked.
const QStringList kPanelNames = {
    QStringLiteral("audioChooseView_outlet"),     QStringLiteral("fontChooseView_outlet"),
    QStringLiteral("modeChooseView_outlet"),      QStringLiteral("navigateChooseView_outlet"),
    QStringLiteral("bookmarksChooseView_outlet"), QStringLiteral("view_reciterOptionsView"),
    QStringLiteral("QuranTextField_outlet")};

// Walks kPanelNames and keeps each name that findChild finds anywhere below the reader. The result
// keeps the list's order, so a test can compare it with an empty list, with one name, or with
// kPanelNames itself.
QStringList builtPanels(ReadControllerTarvel *reader) {
    QStringList built;
    for (const QString &name : kPanelNames)
        if (reader->findChild<QWidget *>(name))
            built << name;
    return built;
}

// Maps option 1 to 5 onto the bottom menu's buttons 1 to 5 in order. The caller must pass 1 to 5,
// because the index is option minus one.
QAbstractButton *optionButton(ReadControllerTarvel *reader, int option) {
    const Ui::ReadControllerTarvel *ui = reader->outlets();
    const QList<QAbstractButton *> buttons = {ui->bottomOptionBtn1, ui->bottomOptionBtn2,
                                              ui->bottomOptionBtn3, ui->bottomOptionBtn4,
                                              ui->bottomOptionBtn5};
    return buttons.at(option - 1);
}

// Compares red, green and blue each within 3 and ignores alpha. So (10,20,30) and (13,17,30) are
// near, while (10,20,30) and (14,20,30) are not. This lets grabbed pixels differ slightly from
// palette colours.
bool near(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// Drags the slider's handle to its far end, as a finger does.
void dragToEnd(QSlider *slider) {
    // Fills a style option from the slider's own state, so subControlRect gives the handle
    // rectangle the current style actually draws, in slider coordinates.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // Events go to the top-level window, so both points are mapped from slider coordinates into
    // window coordinates.
    QWindow *window = slider->window()->windowHandle();
    const QPoint from = slider->mapTo(slider->window(), handle.center());
    // The target is two pixels short of the slider's right edge, at the handle's height, which
    // assumes a horizontal slider.
    const QPoint to = slider->mapTo(slider->window(), QPoint(slider->width() - 2, handle.center().y()));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // Eight moves in equal steps, so the slider sees a drag rather than a jump. For example, with
    // from.x 20 and to.x 220, step 1 lands at x 45 and step 8 lands on the target.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 8);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

} // namespace

// Builds the reader on a fresh home per test and checks which panels exist after each user action.
class TstPagePanels : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> m_home;

private slots:
    // The page fonts for pages 2 to 4 are made once for the whole run; init only copies them into
    // each fresh home.
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 4}));
    }
    // Each test starts from a reset home with those fonts installed, so panels built in one test
    // cannot be seen by the next.
    void init() {
        m_home->reset();
        QVERIFY(readertest::installPageFonts({2, 3, 4}));
        readertest::fillOtherPages({2, 3, 4});
    }

    // Reading, turning and the menus build no panel; leaving builds none either.
    void readingBuildsNoPanel() {
        // The first check runs only once the window is exposed, so that drawing the page has had
        // its chance to build something.
        readertest::Screen screen = readertest::openReader(3);
        QVERIFY(readertest::waitForPage(screen.reader, 3));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        QCOMPARE(builtPanels(screen.reader), QStringList());
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        // The top-left button goes forward from 3 to 4 and the top-right button back to 3, so both
        // turns are exercised before the menus are shown.
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topLeftBtn_outlet, 4));
        QVERIFY(readertest::clickAndWaitForPage(screen.reader, ui->topRightBtn_outlet, 3));
        QVERIFY(readertest::showMenus(screen.reader));
        QVERIFY(testsupport::waitForStillness(screen.reader));
        QCOMPARE(builtPanels(screen.reader), QStringList());
        // Leaving may delete the reader, so a guarded pointer is kept and the last check runs only
        // if the reader still exists.
        QPointer<ReadControllerTarvel> reader = screen.reader;
        readertest::clickAt(ui->backBtn_outlet);
        QVERIFY(testsupport::waitForStillness(screen.stack.get()));
        if (reader)
            QCOMPARE(builtPanels(reader), QStringList());
    }

    // Every outlet of the menus and panels reaches the widget of its name, building its holder
    // when read; the outlets of a holder not read leave it unbuilt.
    void everyOutletReachesItsWidget() {
        // Reading a single outlet must build only its holder, so the font slider is read alone
        // first and the built list is checked before any other outlet is touched.
        readertest::Screen screen = readertest::openReader(3);
        QVERIFY(readertest::waitForPage(screen.reader, 3));
        const Ui::ReadControllerTarvel *ui = screen.reader->outlets();
        QCOMPARE(static_cast<QWidget *>(ui->fontSlider_outlet)->objectName(),
                 QStringLiteral("fontSlider_outlet"));
        QCOMPARE(builtPanels(screen.reader), QStringList{QStringLiteral("fontChooseView_outlet")});
        // Building this list reads every outlet, which builds every holder. The later compare
        // therefore expects all of kPanelNames.
        const QList<std::pair<QWidget *, QString>> outlets = {
            {ui->topMenu_outlet, "topMenu_outlet"},
            {ui->backBtn_outlet, "backBtn_outlet"},
            {ui->bookMarkBtn_outlet, "bookMarkBtn_outlet"},
            {ui->bottomMenu_outlet, "bottomMenu_outlet"},
            {ui->bottomOption1, "bottomOption1"},
            {ui->bottomOptionBtn1, "bottomOptionBtn1"},
            {ui->bottomOptionLbl1, "bottomOptionLbl1"},
            {ui->bottomOption2, "bottomOption2"},
            {ui->bottomOptionBtn2, "bottomOptionBtn2"},
            {ui->bottomOptionLbl2, "bottomOptionLbl2"},
            {ui->bottomOption3, "bottomOption3"},
            {ui->bottomOptionBtn3, "bottomOptionBtn3"},
            {ui->bottomOptionLbl3, "bottomOptionLbl3"},
            {ui->bottomOption4, "bottomOption4"},
            {ui->bottomOptionBtn4, "bottomOptionBtn4"},
            {ui->bottomOptionLbl4, "bottomOptionLbl4"},
            {ui->bottomOption5, "bottomOption5"},
            {ui->bottomOptionBtn5, "bottomOptionBtn5"},
            {ui->bottomOptionLbl5, "bottomOptionLbl5"},
            {ui->QuranTextField_outlet, "QuranTextField_outlet"},
            {ui->audioChooseView_outlet, "audioChooseView_outlet"},
            {ui->playOptionsMainView_outlet, "playOptionsMainView_outlet"},
            {ui->backPlayBtn_outlet, "backPlayBtn_outlet"},
            {ui->playStopBtn_outlet, "playStopBtn_outlet"},
            {ui->nextPlayBtn_outlet, "nextPlayBtn_outlet"},
            {ui->repeatBtn_outlet, "repeatBtn_outlet"},
            {ui->repeatLbl, "repeatLbl"},
            {ui->repeatCountLil_outlet, "repeatCountLil_outlet"},
            {ui->continuousBtn_outlet, "continuousBtn_outlet"},
            {ui->continuousLbl, "continuousLbl"},
            {ui->reciterBtn_outlet, "reciterBtn_outlet"},
            {ui->fontChooseView_outlet, "fontChooseView_outlet"},
            {ui->fontSizeLbl, "fontSizeLbl"},
            {ui->fontSlider_outlet, "fontSlider_outlet"},
            {ui->brightnessLbl, "brightnessLbl"},
            {ui->brightnessSlider_outlet, "brightnessSlider_outlet"},
            {ui->modeChooseView_outlet, "modeChooseView_outlet"},
            {ui->dayBtn_outlet, "dayBtn_outlet"},
            {ui->dayLbl, "dayLbl"},
            {ui->nightBtn_outlet, "nightBtn_outlet"},
            {ui->nightLbl, "nightLbl"},
            {ui->navigateChooseView_outlet, "navigateChooseView_outlet"},
            {ui->pickerView_outlet, "pickerView_outlet"},
            {ui->bookmarksChooseView_outlet, "bookmarksChooseView_outlet"},
            {ui->myTableView_outlet, "myTableView_outlet"},
            {ui->myTableHeader_outlet, "myTableHeader_outlet"},
            {ui->bookmarksTitle, "bookmarksTitle"},
            {ui->removeBookMarkBtn, "removeBookMarkBtn"},
            {ui->view_reciterOptionsView, "view_reciterOptionsView"},
            {ui->reciterBtn0, "reciterBtn0"},
            {ui->reciterBtn1, "reciterBtn1"},
            {ui->reciterBtn2, "reciterBtn2"},
            {ui->reciterBtn3, "reciterBtn3"},
            {ui->removeReciterBtn, "removeReciterBtn"}};
        // The null check comes first, so a missing outlet fails with its name instead of crashing
        // on objectName.
        for (const auto &[widget, name] : outlets) {
            QVERIFY2(widget, qPrintable(name));
            QCOMPARE(widget->objectName(), name);
        }
        QCOMPARE(builtPanels(screen.reader), kPanelNames);
    }

    // Each option's panel is built by its button, alone, and its controls answer clicks.
    void panelBuiltByItsOption_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("panel");
        QTest::newRow("recitation") << 1 << "audioChooseView_outlet";
        QTest::newRow("text size") << 2 << "fontChooseView_outlet";
        QTest::newRow("look") << 3 << "modeChooseView_outlet";
        QTest::newRow("surahs") << 4 << "navigateChooseView_outlet";
        QTest::newRow("bookmarks") << 5 << "bookmarksChooseView_outlet";
    }
    void panelBuiltByItsOption() {
        QFETCH(int, option);
        QFETCH(QString, panel);
        // The day look is set so this panel is built in day colours; the night case is covered by
        // panelBuiltAtNightIsInTheNightLook.
        Preferences::standard().setString(QStringLiteral("Day"), QStringLiteral("1"));
        readertest::Screen screen = readertest::openReader(3);
        ReadControllerTarvel *reader = screen.reader;
        QVERIFY(readertest::waitForPage(reader, 3));
        QVERIFY(readertest::showMenus(reader));
        QVERIFY(testsupport::waitForStillness(reader));
        QCOMPARE(builtPanels(reader), QStringList());

        // The panel must exist right after the click returns, with no wait. Only its visibility
        // may settle later, hence the QTRY below.
        readertest::clickAt(optionButton(reader, option));
        QCOMPARE(builtPanels(reader), QStringList{panel});
        QWidget *shown = reader->findChild<QWidget *>(panel);
        QTRY_VERIFY(shown->isVisible());
        QVERIFY(testsupport::waitForStillness(reader));
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        // Options 1 to 4 sit directly on the bottom menu. QRect::bottom is inclusive, so for y 500
        // and height 100 the bottom is 599, and 599 + 1 must equal the menu's y of 600. The
        // bookmarks panel fills the reader instead.
        if (option <= 4)
            QCOMPARE(shown->geometry().bottom() + 1, ui->bottomMenu_outlet->y());
        // It draws its own ground, not the page's white through it.
        const QImage drawn = reader->grab(shown->geometry()).toImage();
        // The pixel two in from the left and three up from the bottom must not be white; the
        // colour's name is printed on failure.
        QVERIFY2(drawn.pixelColor(2, drawn.height() - 3) != QColor(Qt::white),
                 qPrintable(drawn.pixelColor(2, drawn.height() - 3).name()));

        switch (option) {
        case 1: {
            // The repeat count steps; the reciter button brings the reciters over the screen.
            auto *repeat = shown->findChild<QAbstractButton *>(QStringLiteral("repeatBtn_outlet"));
            // One click on repeat must show 2 and set the recitation's repeat count to 2.
            readertest::clickAt(repeat);
            QCOMPARE(shown->findChild<QLabel *>(QStringLiteral("repeatCountLil_outlet"))->text(),
                     QStringLiteral("2"));
            QCOMPARE(reader->recitation()->repeatTimes(), 2);
            // In the day look set above, the play button carries the white image. The night test
            // expects play.png instead.
            QCOMPARE(platform::Image::buttonImageName(ui->playStopBtn_outlet),
                     QStringLiteral("play_white.png"));
            // The reciter button builds and shows the reciter list, whose top-left pixel must also
            // be its own ground rather than white.
            readertest::clickAt(shown->findChild<QAbstractButton *>(QStringLiteral("reciterBtn_outlet")));
            QWidget *reciters = reader->findChild<QWidget *>(QStringLiteral("view_reciterOptionsView"));
            QVERIFY(reciters && reciters->isVisible());
            QVERIFY(reader->grab(reciters->geometry()).toImage().pixelColor(2, 2) != QColor(Qt::white));
            // Choosing the third reciter stores 2 under reciteOption and hides the list.
            readertest::clickAt(reciters->findChild<QAbstractButton *>(QStringLiteral("reciterBtn2")));
            QCOMPARE(Preferences::standard().integer(QStringLiteral("reciteOption")), 2);
            QVERIFY(!reciters->isVisible());
            break;
        }
        case 2: {
            // The size slider dragged to its end sets the largest size.
            auto *slider = shown->findChild<platform::Slider *>(QStringLiteral("fontSlider_outlet"));
            // Before the drag, the slider shows the reader's current size.
            QCOMPARE(slider->value(), double(reader->size));
            dragToEnd(slider);
            // The size follows the drag, possibly later, so the compare retries until the size
            // reaches the slider's maximum. The stored FontSize must then match the reader's size.
            QTRY_COMPARE(reader->size, int(slider->maximumValue()));
            QCOMPARE(Preferences::standard().integer(QStringLiteral("FontSize")), qint64(reader->size));
            break;
        }
        case 3:
            // Night is stored as the string "0" under Day, the same value the other tests set for
            // night.
            readertest::clickAt(shown->findChild<QAbstractButton *>(QStringLiteral("nightBtn_outlet")));
            QCOMPARE(Preferences::standard().string(QStringLiteral("Day")), QStringLiteral("0"));
            break;
        case 4: {
            // The picker opens at the page's surah.
            auto *picker = shown->findChild<platform::PickerView *>(QStringLiteral("pickerView_outlet"));
            // On page 3 the picker must select row 1.
            QCOMPARE(picker->selectedRowInComponent(), 1); // البقرة
            break;
        }
        // Bookmarks fill the whole reader and mark bookMarkViewOnTop. Their own remove button
        // closes them and clears the selected option to -1, so the test returns before the shared
        // close-by-option step.
        default:
            QCOMPARE(shown->geometry(), reader->rect());
            QCOMPARE(reader->bookMarkViewOnTop, 1);
            readertest::clickAt(shown->findChild<QAbstractButton *>(QStringLiteral("removeBookMarkBtn")));
            QVERIFY(!shown->isVisible());
            QCOMPARE(reader->bottomSelectedValue, -1);
            return;
        }
        // The option's button again closes the panel.
        readertest::clickAt(optionButton(reader, option));
        // Closing may animate, so hiding is awaited rather than checked at once.
        QTRY_VERIFY(!shown->isVisible());
    }

    // A panel first opened at night, or after a change to night, shows the night look.
    void panelBuiltAtNightIsInTheNightLook_data() {
        // Covers both ways of reaching night: stored before the reader opens, or chosen in the
        // look panel after it opened in day.
        QTest::addColumn<bool>("switched");
        QTest::newRow("night at the open") << false;
        QTest::newRow("night chosen in the look panel") << true;
    }
    void panelBuiltAtNightIsInTheNightLook() {
        QFETCH(bool, switched);
        // When switching, the reader opens in day, so night is reached only through the look panel
        // below.
        Preferences::standard().setString(QStringLiteral("Day"),
                                          switched ? QStringLiteral("1") : QStringLiteral("0"));
        readertest::Screen screen = readertest::openReader(3);
        ReadControllerTarvel *reader = screen.reader;
        QVERIFY(readertest::waitForPage(reader, 3));
        QVERIFY(readertest::showMenus(reader));
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        // The spy is made before the night click because the switch reloads the page table.
        // Checking isEmpty first catches a reload emitted during the click itself, before wait
        // would start listening.
        if (switched) {
            readertest::clickAt(ui->bottomOptionBtn3);
            QSignalSpy reloaded(reader, &ReadControllerTarvel::pageTableReloaded);
            readertest::clickAt(reader->findChild<QAbstractButton *>(QStringLiteral("nightBtn_outlet")));
            QVERIFY(!reloaded.isEmpty() || reloaded.wait(5000));
            // The look panel is closed again, so the surah and play panels opened next are first
            // built after the switch.
            readertest::clickAt(ui->bottomOptionBtn3);
        }
        const platform::look::Palette &night = platform::look::palette(platform::look::Scheme::Night);
        QVERIFY(testsupport::waitForStillness(reader));

        // The surah picker in the night surface and ink.
        readertest::clickAt(ui->bottomOptionBtn4);
        // The surah picker is built by option 4's click just above.
        auto *picker = reader->findChild<platform::PickerView *>(QStringLiteral("pickerView_outlet"));
        QTRY_VERIFY(picker && picker->isVisible());
        QVERIFY(testsupport::waitForStillness(reader));
        const QImage rows = picker->viewport()->grab().toImage();
        // Either the top-left or the bottom-left corner of the rows may show the night surface;
        // the check accepts either one.
        QVERIFY(near(rows.pixelColor(2, 2), night.surface) ||
                near(rows.pixelColor(2, rows.height() - 3), night.surface));
        QVERIFY(
            readertest::render(screen.stack.get(),
                               QStringLiteral("pagepanels_surahs_night%1").arg(switched ? "_switched" : "")));

        // The play panel on white with the night's images.
        readertest::clickAt(ui->bottomOptionBtn1);
        // Option 1 is clicked while the surah panel is open, and the play panel must then become
        // visible.
        QWidget *play = reader->findChild<QWidget *>(QStringLiteral("playOptionsMainView_outlet"));
        QTRY_VERIFY(play && play->isVisible());
        QVERIFY(testsupport::waitForStillness(reader));
        // Even at night the play panel keeps a white ground, both as set and as drawn, with the
        // plain play and forward images.
        QCOMPARE(platform::backgroundColor(play), QColor(Qt::white));
        QCOMPARE(play->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
        QCOMPARE(platform::Image::buttonImageName(ui->playStopBtn_outlet), QStringLiteral("play.png"));
        QCOMPARE(platform::Image::buttonImageName(ui->nextPlayBtn_outlet), QStringLiteral("forward.png"));

        // The look panel: night filled in the night's colours, day outlined over the panel.
        readertest::clickAt(ui->bottomOptionBtn3);
        QTRY_VERIFY(ui->modeChooseView_outlet->isVisible());
        QVERIFY(testsupport::waitForStillness(reader));
        QAbstractButton *nightButton = ui->nightBtn_outlet;
        QAbstractButton *dayButton = ui->dayBtn_outlet;
        // The grab is taken from the buttons' parent, so their geometry is already in the grabbed
        // image's coordinates.
        QWidget *mode = nightButton->parentWidget();
        const QImage panel = mode->grab().toImage();
        const QColor ground = panel.pixelColor(2, 2);
        // Each fill is sampled eight pixels inside the button's left edge at its vertical centre,
        // while the ground is sampled at (2,2).
        const QColor nightFill =
            panel.pixelColor(nightButton->geometry().left() + 8, nightButton->geometry().center().y());
        const QColor dayFill =
            panel.pixelColor(dayButton->geometry().left() + 8, dayButton->geometry().center().y());
        // Night must differ from the panel's ground because it is filled. Day must match it
        // because only its outline is drawn.
        QVERIFY(!near(nightFill, ground));
        QVERIFY(near(dayFill, ground));
        QVERIFY(readertest::render(
            screen.stack.get(), QStringLiteral("pagepanels_look_night%1").arg(switched ? "_switched" : "")));
    }
};

// QTEST_MAIN creates the application and runs every private slot in declaration order, with init
// and cleanup around each one.
QTEST_MAIN(TstPagePanels)
#include "tst_pagepanels.moc"
