// The verse-run readers' bars, menu, option panels, table of contents and bookmark panel as a
// user meets them, in both looks: every control a finger can reach is at least 44 px either way
// and drawn in the application's look, never as the desktop's own push button or slider; the
// theme and recitation choices show which one holds; the tables of contents scroll by a drag
// without choosing anything, and a tap chooses. Each state is rendered under the build folder.
#include "tests/readers/ReadersFixture.h"

#include "platform/HttpClient.h"
#include "platform/Look.h"
#include "platform/TableView.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/LookCheck.h"
#include "ui_ReadQuranController.h"
#include "ui_readbyhizb.h"
#include "ui_readbyjuzz.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace readerstest;

namespace {

enum class Kind { Surah, Juz, Hizb };

DataManagerHey *dm() {
    return DataManagerHey::DataManagerSharedInstance();
}

const char *kindName(Kind kind) {
    return kind == Kind::Surah ? "surah" : kind == Kind::Juz ? "juz" : "hizb";
}

// A reader of this kind pushed in a phone-sized window, as its opener pushes it.
struct Opened {
    std::unique_ptr<platform::NavigationController> stack;
    QPointer<VerseRunReader> reader;
    QPushButton *contentsButton = nullptr;
    QPushButton *bookMarkButton = nullptr;
};

Opened openReader(Kind kind, int at) {
    Opened opened;
    opened.stack = std::make_unique<platform::NavigationController>(new platform::ViewController);
    opened.stack->setNavigationBarHidden(true);
    opened.stack->resize(390, 844);
    opened.stack->show();
    VerseRunReader *reader = nullptr;
    if (kind == Kind::Surah) {
        auto *surah = new ReadQuranController;
        surah->surahtapped = at;
        reader = surah;
    } else {
        const PartStart start = kind == Kind::Juz ? dm()->juzStart(at) : dm()->hizbStart(at);
        PartReader *part = nullptr;
        if (kind == Kind::Juz) {
            part = new readbyjuzz;
        } else {
            auto *hizb = new readbyhizb;
            hizb->hizbtapped = at;
            part = hizb;
        }
        part->juzztapped = at;
        part->surahtapped = start.surah;
        dm()->count = start.budget;
        reader = part;
    }
    opened.reader = reader;
    opened.stack->pushViewController(reader, false);
    testsupport::waitForWindow(opened.stack.get());
    // The outlets the bars hold, by the reader's own interface file.
    if (auto *surah = qobject_cast<ReadQuranController *>(reader)) {
        opened.contentsButton = surah->outlets()->contentsButton;
        opened.bookMarkButton = surah->outlets()->bookMarkButton;
    } else if (auto *juz = qobject_cast<readbyjuzz *>(reader)) {
        opened.contentsButton = juz->outlets()->contentsButton;
        opened.bookMarkButton = juz->outlets()->bookMarkButton;
    } else if (auto *hizb = qobject_cast<readbyhizb *>(reader)) {
        opened.contentsButton = hizb->outlets()->contentsButton;
        opened.bookMarkButton = hizb->outlets()->bookMarkButton;
    }
    return opened;
}

int partShown(VerseRunReader *reader) {
    if (auto *hizb = qobject_cast<readbyhizb *>(reader))
        return hizb->hizbtapped;
    return reader->juzztapped;
}

// The colour a button is filled with as its panel shows it, read inside its edge at half its
// height: an outlined button shows the panel's surface there.
QColor fillOf(QAbstractButton *button) {
    return button->parentWidget()->grab(button->geometry()).toImage().pixelColor(8, button->height() / 2);
}

QColor surfaceOf(QWidget *panel) {
    return panel->grab().toImage().pixelColor(panel->width() / 2, 4);
}

bool near(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

// The chosen button filled, the other outlined over the panel's surface.
bool showsChoice(QWidget *panel, QAbstractButton *chosen, QAbstractButton *other) {
    const QColor surface = surfaceOf(panel);
    return !near(fillOf(chosen), surface) && near(fillOf(other), surface);
}

QAbstractButton *taggedButton(QWidget *panel, int tag) {
    for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
        if (platform::viewTag(button) == tag)
            return button;
    return nullptr;
}

} // namespace

class TstReadersLook : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> m_home;

    void check(VerseRunReader *reader, const QString &state) {
        QVERIFY(testsupport::waitForStillness(reader));
        const QStringList faults = testsupport::faultyControls(reader, platform::look::kTouchTarget);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(state + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
        QVERIFY(!testsupport::renderWindow(reader, state).isEmpty());
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts({2, 3, 4, 440, 441, 442}));
    }
    void init() {
        m_home->reset();
        platform::Reachability::force(false);
        QVERIFY(readertest::installPageFonts({2, 3, 4, 440, 441, 442}));
    }
    void cleanup() { dm()->morning = 1; }

    // Every state a user brings the controls into: the bars, the open menu, each option panel,
    // the table of contents and the bookmark panel.
    void everyControlIsLargeAndInTheLook_data() {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("day");
        for (bool day : {true, false}) {
            QTest::addRow("surah_%s", day ? "day" : "night") << int(Kind::Surah) << 2 << day;
            QTest::addRow("juz_%s", day ? "day" : "night") << int(Kind::Juz) << 27 << day;
            QTest::addRow("hizb_%s", day ? "day" : "night") << int(Kind::Hizb) << 53 << day;
        }
    }
    void everyControlIsLargeAndInTheLook() {
        QFETCH(int, kindIndex);
        const Kind kind = Kind(kindIndex);
        QFETCH(int, at);
        QFETCH(bool, day);
        dm()->morning = day ? 1 : 0;
        const QString name = QStringLiteral("look_%1_%2").arg(kindName(kind), day ? "day" : "night");
        Opened opened = openReader(kind, at);
        VerseRunReader *reader = opened.reader;
        QVERIFY(waitForChunk(reader));
        QVERIFY(showBars(reader));
        // The title stands in the middle of the bar, whatever the buttons beside it.
        const QRect title = reader->surahName_Label->geometry();
        QVERIFY(qAbs(title.center().x() - reader->topView_outlet->width() / 2) <= 1);
        QVERIFY(!reader->surahName_Label->text().isEmpty());
        check(reader, name + QStringLiteral("_bars"));

        for (int tag : {1, 2, 3}) {
            openPanel(reader, tag);
            check(reader, name + QStringLiteral("_panel%1").arg(tag));
        }
        // Away with the menu, then the table of contents from the bottom bar.
        TAP_CENTRE(reader->menuButton);
        QTRY_VERIFY(!reader->topView_outlet->isVisible());
        for (int tag : {1, 2, 3})
            QTRY_VERIFY(menuItem(reader, tag)->isHidden());
        QVERIFY(showBars(reader));
        TAP_CENTRE(opened.contentsButton);
        QTRY_VERIFY(reader->tableOfContentView->isVisible());
        QVERIFY(!reader->myTableOfContent->verticalScrollBar()->isVisible());
        check(reader, name + QStringLiteral("_contents"));
        for (QAbstractButton *close : reader->tableOfContentView->findChildren<QAbstractButton *>())
            TAP_CENTRE(close);
        QTRY_VERIFY(!reader->tableOfContentView->isVisible());

        TAP_CENTRE(opened.bookMarkButton);
        QTRY_VERIFY(reader->markedName_textField->hasFocus());
        QVERIFY(reader->markedName_textField->height() >= platform::look::kTouchTarget);
        check(reader, name + QStringLiteral("_bookmark"));
    }

    // The walk above finds what it looks for where it looks: a desktop push button or one too
    // small for a finger, put on a shown panel.
    void theWalkFindsADesktopButton() {
        Screen screen = openSurahReader(2);
        ReadQuranController *reader = screen.reader;
        QVERIFY(waitForChunk(reader));
        QVERIFY(showBars(reader));
        openPanel(reader, 2);
        QVERIFY(testsupport::waitForStillness(reader));
        QWidget *panel = reader->optionPanel(202);
        QVERIFY(testsupport::faultyControls(reader, platform::look::kTouchTarget).isEmpty());
        auto *plain = new QPushButton(QStringLiteral("Plain"), panel);
        plain->setGeometry(12, 12, 100, 44);
        plain->show();
        QStringList faults = testsupport::faultyControls(reader, platform::look::kTouchTarget);
        QCOMPARE(faults.size(), 1);
        QVERIFY(faults.first().contains(QStringLiteral("desktop")));
        delete plain;
        auto *small = new QPushButton(QStringLiteral("Small"), panel);
        small->setStyleSheet(QStringLiteral("QPushButton { background: #c33; border: none; }"));
        small->setGeometry(12, 12, 100, 30);
        small->show();
        faults = testsupport::faultyControls(reader, platform::look::kTouchTarget);
        QCOMPARE(faults.size(), 1);
        QVERIFY(faults.first().contains(QStringLiteral("x30")));
    }

    // The theme and recitation choices: the one that holds is filled, the other outlined, and a
    // tap on the other turns them round.
    void theChoiceThatHoldsIsFilled_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("from day") << true;
        QTest::newRow("from night") << false;
    }
    void theChoiceThatHoldsIsFilled() {
        QFETCH(bool, day);
        dm()->morning = day ? 1 : 0;
        Screen screen = openSurahReader(2);
        ReadQuranController *reader = screen.reader;
        QVERIFY(waitForChunk(reader));
        QVERIFY(showBars(reader));
        openPanel(reader, 1);
        QWidget *theme = reader->optionPanel(201);
        QAbstractButton *dayButton = taggedButton(theme, 1);
        QAbstractButton *nightButton = taggedButton(theme, 0);
        QVERIFY(testsupport::waitForStillness(reader));
        QVERIFY(day ? showsChoice(theme, dayButton, nightButton)
                    : showsChoice(theme, nightButton, dayButton));
        const QColor surfaceBefore = surfaceOf(theme);

        TAP_CENTRE(day ? nightButton : dayButton);
        QCOMPARE(dm()->morning, day ? 0 : 1);
        QVERIFY(day ? showsChoice(theme, nightButton, dayButton)
                    : showsChoice(theme, dayButton, nightButton));
        // The panel takes the new look's surface.
        const platform::look::Palette &after =
            platform::look::palette(day ? platform::look::Scheme::Night : platform::look::Scheme::Day);
        QVERIFY(!near(surfaceOf(theme), surfaceBefore));
        QVERIFY(near(surfaceOf(theme), after.surface));
        QVERIFY(!testsupport::renderWindow(reader, day ? QStringLiteral("look_choice_to_night")
                                                       : QStringLiteral("look_choice_to_day"))
                     .isEmpty());

        openPanel(reader, 3);
        QWidget *recitation = reader->optionPanel(203);
        QAbstractButton *single = taggedButton(recitation, 0);
        QAbstractButton *continuous = taggedButton(recitation, 1);
        QVERIFY(testsupport::waitForStillness(reader));
        const bool wasContinuous = reader->isContinuous();
        QVERIFY(wasContinuous ? showsChoice(recitation, continuous, single)
                              : showsChoice(recitation, single, continuous));
        TAP_CENTRE(wasContinuous ? single : continuous);
        QCOMPARE(reader->isContinuous(), !wasContinuous);
        QVERIFY(wasContinuous ? showsChoice(recitation, single, continuous)
                              : showsChoice(recitation, continuous, single));
    }

    // The juz and hizb tables of contents in both looks: tall rows in the look's ink on its
    // surface, no scroll bar; a drag scrolls and chooses nothing, a tap on a row chooses it.
    void contentsScrollByADragAndChooseByATap_data() {
        QTest::addColumn<int>("kindIndex");
        QTest::addColumn<bool>("day");
        for (bool day : {true, false}) {
            QTest::addRow("juz_%s", day ? "day" : "night") << int(Kind::Juz) << day;
            QTest::addRow("hizb_%s", day ? "day" : "night") << int(Kind::Hizb) << day;
        }
    }
    void contentsScrollByADragAndChooseByATap() {
        QFETCH(int, kindIndex);
        const Kind kind = Kind(kindIndex);
        QFETCH(bool, day);
        dm()->morning = day ? 1 : 0;
        const platform::look::Palette &look =
            platform::look::palette(day ? platform::look::Scheme::Day : platform::look::Scheme::Night);
        Opened opened = openReader(kind, 1);
        VerseRunReader *reader = opened.reader;
        QVERIFY(waitForChunk(reader));
        QVERIFY(showBars(reader));
        TAP_CENTRE(opened.contentsButton);
        QTRY_VERIFY(reader->tableOfContentView->isVisible());
        platform::TableView *table = reader->myTableOfContent;
        QVERIFY(testsupport::waitForStillness(table));
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(table->rectForRowAtIndexPath({0, 0}).height() >= platform::look::kRowHeight);
        QVERIFY(near(table->viewport()->grab().toImage().pixelColor(4, table->viewport()->height() - 4),
                     look.surface));
        for (platform::TableViewCell *cell : table->visibleCells())
            for (QLabel *label : cell->findChildren<QLabel *>())
                QCOMPARE(platform::textColor(label), look.ink);

        const int before = table->contentOffset().y();
        const QRect sight = table->viewport()->rect();
        const QPoint from = table->viewport()->mapTo(reader->window(), sight.center() + QPoint(0, 150));
        testsupport::dragAcross(reader->window(), from, from - QPoint(0, 300), 8, 30);
        QVERIFY(testsupport::waitForScrollRest(table));
        QVERIFY(table->contentOffset().y() > before);
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(reader->tableOfContentView->isVisible());
        QCOMPARE(partShown(reader), 1);
        QVERIFY(!testsupport::renderWindow(
                     reader,
                     QStringLiteral("look_%1_contents_dragged_%2").arg(kindName(kind), day ? "day" : "night"))
                     .isEmpty());

        // A tap on a row in sight chooses that part.
        platform::TableViewCell *lowest = nullptr;
        for (platform::TableViewCell *cell : table->visibleCells()) {
            const QRect shown(cell->mapTo(table->viewport(), QPoint(0, 0)), cell->size());
            if (sight.contains(shown) &&
                (!lowest || shown.y() > lowest->mapTo(table->viewport(), QPoint(0, 0)).y()))
                lowest = cell;
        }
        QVERIFY(lowest);
        const int row = table->indexPathForCell(lowest).row;
        QVERIFY(row > 0);
        TAP_CENTRE(lowest);
        QTRY_VERIFY(!reader->tableOfContentView->isVisible());
        QVERIFY(waitForChunk(reader));
        QCOMPARE(partShown(reader), row + 1);
    }
};

QTEST_MAIN(TstReadersLook)
#include "tst_readerslook.moc"
