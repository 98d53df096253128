// The juz and hizb indexes and readers against the real store and its chunk assembly: the grids
// on a phone and a tablet, a part opened by a tap, every part read from its start to the end of
// its budget, the moves at a part's ends, the day counter and continuous recitation, driven
// through real input events where a user would act.
#include "tests/readers/ReadersFixture.h"

#include "ui_hizbcontroller.h"
#include "ui_juzzcontroller.h"
#include "ui_readbyhizb.h"
#include "ui_readbyjuzz.h"

#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/Gestures.h"
#include "platform/Image.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "readers/ChunkTextView.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

using platform::Preferences;
using testsupport::renderWindow;

namespace {

// The verse-run readers' own: a swipe, a verse tapped and the bars shown through the window, and
// waiting for a chunk to be shown.
using readerstest::showBars;
using readerstest::swipe;
using readerstest::tapVerse;
using readerstest::waitForChunk;

using Verse = QPair<int, int>; // surah, verse record iD

DataManagerHey *dm() {
    return DataManagerHey::DataManagerSharedInstance();
}

const QString kToday = QStringLiteral("14-12-2026 00:00");

void setSchedule() {
    platform::Clock::set(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    Preferences &prefs = Preferences::standard();
    prefs.setString(QStringLiteral("schedularset"), QStringLiteral("1"));
    QVariantList days;
    for (int i = 0; i < 7; ++i)
        days << QDateTime(QDate(2026, 12, 11).addDays(i), QTime(8, 0));
    prefs.setArray(QStringLiteral("Alldates"), days);
}

// A navigation stack in a phone- or tablet-sized window, with a screen below the index.
struct Stack {
    std::unique_ptr<platform::NavigationController> nav;
    explicit Stack(bool tablet = false) {
        platform::Config::set(QStringLiteral("Idiom"), tablet ? QStringLiteral("tablet") : QString());
        nav = std::make_unique<platform::NavigationController>(new platform::ViewController);
        nav->setNavigationBarHidden(true);
        nav->resize(tablet ? QSize(768, 1024) : QSize(390, 844));
        nav->show();
        testsupport::waitForWindow(nav.get());
    }
    ~Stack() { platform::Config::set(QStringLiteral("Idiom"), QString()); }
    template <typename T> T *push(T *screen) {
        nav->pushViewController(screen, false);
        testsupport::waitForStillness(nav.get());
        return screen;
    }
    template <typename T> T *waitForTop() {
        if (!QTest::qWaitFor([this] { return qobject_cast<T *>(nav->topViewController()) != nullptr; }, 5000))
            return nullptr;
        auto *top = qobject_cast<T *>(nav->topViewController());
        testsupport::waitForStillness(nav.get());
        return top;
    }
};

// The numbers of a grid row's buttons from right to left on screen.
QList<int> rowParts(platform::TableViewCell *cell) {
    auto buttons = cell->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() > b->x(); });
    QList<int> parts;
    for (QAbstractButton *button : buttons)
        parts << platform::viewTag(button);
    return parts;
}

QList<Verse> shownVerses(const PartReader *reader) {
    QList<Verse> verses;
    for (const Ayah &ayah : reader->ayahToShow)
        verses << Verse{reader->surahtapped, ayah.number()};
    return verses;
}

// The verses of a part, from the data manager's account of its runs.
QList<Verse> partVerses(bool hizb, int part) {
    const PartStart start = hizb ? dm()->hizbStart(part) : dm()->juzStart(part);
    QList<Verse> verses;
    for (const VerseRun &run : start.runs)
        for (const Ayah &ayah : dm()->fetchAyahofSurah_from_to(run.surah, run.first, run.last))
            verses << Verse{run.surah, ayah.number()};
    return verses;
}

// Reads on with the reader's own forward move until it stops moving; every chunk's verses.
QList<Verse> readToTheEnd(PartReader *reader) {
    QList<Verse> read = shownVerses(reader);
    for (int guard = 0; guard < 400; ++guard) {
        const ChunkPosition before{reader->surahtapped, reader->swipeValue};
        reader->Swipe_Right();
        if (!waitForChunk(reader))
            return {};
        if (ChunkPosition{reader->surahtapped, reader->swipeValue} == before)
            break;
        read += shownVerses(reader);
    }
    return read;
}

} // namespace

class TstPartReaders : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;

    PartIndexGrid *openIndex(Stack &stack, bool hizb) {
        if (hizb)
            return stack.push(new hizbcontroller);
        return stack.push(new juzzcontroller);
    }
    static platform::TableView *grid(PartIndexGrid *index) {
        if (auto *juz = qobject_cast<juzzcontroller *>(index))
            return juz->outlets()->tableview;
        return static_cast<hizbcontroller *>(index)->outlets()->tableview;
    }
    static QAbstractButton *showPart(PartIndexGrid *index, int part) {
        grid(index)->scrollToRowAtIndexPath({0, PartIndexGrid::rowOfPart(part)},
                                            platform::TableView::ScrollPosition::Middle, false);
        return index->partButton(part);
    }
    // A reader opened by the index at a part, shown and still.
    PartReader *openFromIndex(Stack &stack, bool hizb, int part) {
        PartIndexGrid *index = openIndex(stack, hizb);
        if (hizb)
            static_cast<hizbcontroller *>(index)->loadFutureData(part);
        else
            static_cast<juzzcontroller *>(index)->loadFutureData(part);
        return stack.waitForTop<PartReader>();
    }

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        platform::Animation::setSpeedFactor(0);
    }
    void init() {
        home->reset();
        peers->clearRequests();
        dm()->morning = 1;
    }

    void indexGrid_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<QString>("imageFormat");
        QTest::newRow("juz, phone") << false << false << 15 << 200 << "p%1.png";
        QTest::newRow("juz, tablet") << false << true << 10 << 308 << "p%1pad.png";
        QTest::newRow("hizb, phone") << true << false << 30 << 200 << "h_%1.png";
        QTest::newRow("hizb, tablet") << true << true << 20 << 308 << "h_%1Pad.png";
    }
    // Every part once, the lowest of a row on the right, each with its own drawn image, reachable.
    void indexGrid() {
        QFETCH(bool, hizb);
        QFETCH(bool, tablet);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        QFETCH(QString, imageFormat);
        Stack stack(tablet);
        PartIndexGrid *index = openIndex(stack, hizb);
        platform::TableView *table = grid(index);
        QCOMPARE(table->numberOfRowsInSection(0), rows);
        const int perRow = tablet ? 3 : 2;
        for (int row = 0; row < rows; ++row) {
            // Only the rows near the shown ones have cells.
            table->scrollToRowAtIndexPath({0, row}, platform::TableView::ScrollPosition::Middle, false);
            platform::TableViewCell *cell = table->cellForRowAtIndexPath({0, row});
            QVERIFY(cell);
            QCOMPARE(cell->height(), rowHeight);
            QList<int> want;
            for (int i = 1; i <= perRow; ++i)
                want << perRow * row + i;
            QCOMPARE(rowParts(cell), want);
        }
        const QString kind = hizb ? QStringLiteral("hizb") : QStringLiteral("juz");
        QVERIFY(!renderWindow(stack.nav.get(), kind + (tablet ? "-index-tablet" : "-index-phone")).isEmpty());
        for (int part = 1; part <= rows * perRow; ++part) {
            QAbstractButton *button = showPart(index, part);
            QVERIFY(button);
            QCOMPARE(platform::Image::buttonImageName(button), imageFormat.arg(part));
            QVERIFY2(!platform::Image::named(imageFormat.arg(part)).isNull(), "drawn into the bundle");
        }
        VERIFY_BUTTONS_REACHABLE(stack.nav.get());
        // Back pops the index.
        TAP_CENTRE(hizb ? static_cast<hizbcontroller *>(index)->outlets()->backbutton
                        : static_cast<juzzcontroller *>(index)->outlets()->backbutton);
        QTRY_COMPARE(stack.nav->viewControllers().size(), 1);
    }

    void tapOpensTheReader_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::newRow("juz 1") << false << 1;
        QTest::newRow("juz 7, its first verse served before chunk 16") << false << 7;
        QTest::newRow("juz 30") << false << 30;
        QTest::newRow("hizb 28") << true << 28;
        QTest::newRow("hizb 60") << true << 60;
    }
    void tapOpensTheReader() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        Stack stack;
        PartIndexGrid *index = openIndex(stack, hizb);
        QAbstractButton *button = showPart(index, part);
        QVERIFY(button);
        TAP_CENTRE(button);
        QVERIFY(platform::ProgressOverlay::isShown(index));
        PartReader *reader = stack.waitForTop<PartReader>();
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QTRY_VERIFY(!platform::ProgressOverlay::isShown(index));
        const PartStart start = hizb ? dm()->hizbStart(part) : dm()->juzStart(part);
        QCOMPARE(reader->surahtapped, start.surah);
        QCOMPARE(reader->swipeValue, start.chunk);
        QCOMPARE(dm()->SelectedSurah, start.surah);
        QCOMPARE(reader->Count, start.budget);
        QCOMPARE(shownVerses(reader).first(), (Verse{start.surah, start.verse}));
        QCOMPARE(dm()->count, start.budget - int(reader->ayahToShow.size()));
        QCOMPARE(reader->remaining, dm()->count);
        QVERIFY(reader->myPageSlider->isHidden());
        if (!hizb) {
            // The verse count of the first chunk, kept for the juz.
            const QVariantMap sizes =
                Preferences::standard().object(QStringLiteral("juzz%1").arg(part)).toMap();
            QCOMPARE(sizes.value(QString::number(part)).toList().value(0).toString(),
                     QString::number(reader->ayahToShow.size()));
        }
    }

    // Every part opened from its index, read to the end of its budget with forward moves:
    // exactly its verses, in order, and a budget of 0 at the end.
    void everyPartReadFromTheIndex_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        for (int juz = 1; juz <= 30; ++juz)
            QTest::addRow("juz %d", juz) << false << juz;
        for (int hizb = 1; hizb <= 60; ++hizb)
            QTest::addRow("hizb %d", hizb) << true << hizb;
    }
    void everyPartReadFromTheIndex() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, part);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(readToTheEnd(reader), partVerses(hizb, part));
        QCOMPARE(dm()->count, 0);
    }

    // The same through the table of contents of one reader, part after part.
    void everyPartReadFromTheContents_data() {
        QTest::addColumn<bool>("hizb");
        QTest::newRow("juz") << false;
        QTest::newRow("hizb") << true;
    }
    void everyPartReadFromTheContents() {
        QFETCH(bool, hizb);
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, hizb ? 60 : 30);
        QVERIFY(reader);
        const int parts = hizb ? 60 : 30;
        reader->opentableOfContents();
        QCOMPARE(reader->myTableOfContent->numberOfRowsInSection(0), parts);
        reader->closeTabelOfContents();
        for (int part = 1; part <= parts; ++part) {
            QVERIFY(waitForChunk(reader));
            reader->tableView_didSelectRowAtIndexPath(reader->myTableOfContent, {0, part - 1});
            QVERIFY(waitForChunk(reader));
            const PartStart start = hizb ? dm()->hizbStart(part) : dm()->juzStart(part);
            QCOMPARE(reader->Count, start.budget);
            QCOMPARE(readToTheEnd(reader), partVerses(hizb, part));
            QCOMPARE(dm()->count, 0);
        }
    }

    // A table-of-contents row chosen by a tap opens that part, with its own budget.
    void contentsRowByTap() {
        Stack stack;
        PartReader *reader = openFromIndex(stack, false, 30);
        QVERIFY(reader);
        QVERIFY(showBars(reader));
        QAbstractButton *contents = nullptr;
        for (QAbstractButton *button : reader->findChildren<QAbstractButton *>())
            if (button->property("action").toString() == QLatin1String("opentableOfContents"))
                contents = button;
        QVERIFY(contents);
        TAP_CENTRE(contents);
        QTRY_VERIFY(reader->tableOfContentView->isVisible());
        QVERIFY(!reader->tap->isEnabled());
        reader->myTableOfContent->scrollToRowAtIndexPath({0, 27}, platform::TableView::ScrollPosition::Middle,
                                                         false);
        platform::TableViewCell *cell = reader->myTableOfContent->cellForRowAtIndexPath({0, 27});
        QVERIFY(cell);
        QVERIFY(!renderWindow(stack.nav.get(), "juz-reader-contents").isEmpty());
        TAP_CENTRE(cell);
        QVERIFY(waitForChunk(reader));
        QVERIFY(reader->tableOfContentView->isHidden());
        QCOMPARE(reader->juzztapped, 28);
        QCOMPARE(reader->surahtapped, 58);
        QCOMPARE(reader->swipeValue, 0);
        QCOMPARE(reader->surahName_Label->text(), QStringLiteral("قد سمع اللہ"));
        // The budget and the backward checks follow the choice.
        QCOMPARE(reader->Count, dm()->juzStart(28).budget);
        QCOMPARE(dm()->count, reader->Count - int(reader->ayahToShow.size()));
        const QList<Verse> first = shownVerses(reader);
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(shownVerses(reader), first);
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->swipeValue, 1);
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(shownVerses(reader), first);
        QCOMPARE(dm()->count, reader->Count - int(reader->ayahToShow.size()));
    }

    // The table of contents opens with the part read in sight, in both looks; a drag scrolls
    // it without choosing a part.
    void contentsOpenAtThePartRead_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("dragBy"); // the finger's way: up (below 0) or down
        QTest::newRow("juz 25") << false << 25 << false << 300;
        QTest::newRow("juz 25 at night") << false << 25 << true << 200;
        QTest::newRow("hizb 49") << true << 49 << false << 300;
        QTest::newRow("hizb 49 at night") << true << 49 << true << -300;
        QTest::newRow("hizb 2") << true << 2 << false << -300;
    }
    void contentsOpenAtThePartRead() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        QFETCH(bool, night);
        QFETCH(int, dragBy);
        dm()->morning = night ? 0 : 1;
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, part);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        const auto partRead = [&] {
            return hizb ? static_cast<readbyhizb *>(reader)->hizbtapped : reader->juzztapped;
        };
        QCOMPARE(partRead(), part);
        QVERIFY(showBars(reader));
        QAbstractButton *contents = nullptr;
        for (QAbstractButton *button : reader->findChildren<QAbstractButton *>())
            if (button->property("action").toString() == QLatin1String("opentableOfContents"))
                contents = button;
        QVERIFY(contents);
        TAP_CENTRE(contents);
        QTRY_VERIFY(reader->tableOfContentView->isVisible());
        platform::TableView *table = reader->myTableOfContent;
        QVERIFY(testsupport::waitForStillness(table));
        QVERIFY(!table->verticalScrollBar()->isVisible());
        QVERIFY(table->bounds().contains(table->rectForRowAtIndexPath({0, part - 1})));
        QVERIFY(testsupport::reachableAtCentre(table->cellForRowAtIndexPath({0, part - 1})));
        QVERIFY(!renderWindow(stack.nav.get(), QStringLiteral("%1-%2-contents-%3")
                                                   .arg(hizb ? "hizb" : "juz")
                                                   .arg(part)
                                                   .arg(night ? "night" : "day"))
                     .isEmpty());

        QWidget *window = stack.nav.get();
        const int before = table->contentOffset().y();
        const QPoint from =
            table->viewport()->mapTo(window, table->viewport()->rect().center() - QPoint(0, dragBy / 2));
        testsupport::dragAcross(window, from, from + QPoint(0, dragBy), 8, 30);
        QVERIFY(testsupport::waitForScrollRest(table));
        const int after = table->contentOffset().y();
        QCOMPARE(after > before, dragBy < 0);
        QCOMPARE(after<before, dragBy> 0);
        QVERIFY(reader->tableOfContentView->isVisible());
        QCOMPARE(partRead(), part);
    }

    // Swipes through real events: on, back into the previous surah at its last chunk reached,
    // and a refused backward swipe at the part's start that leaves the chunk as it is.
    void swipesByRealEvents_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::newRow("juz 2") << false << 2;
        QTest::newRow("hizb 5, from surah 2 into surah 3") << true << 5;
    }
    void swipesByRealEvents() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, part);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        const QList<Verse> first = shownVerses(reader);
        const int budget = dm()->count;
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(shownVerses(reader), first); // no empty list
        QCOMPARE(dm()->count, budget);
        // Forward until the surah changes (hizb 5) or a few chunks (juz 2).
        QList<ChunkPosition> path{{reader->surahtapped, reader->swipeValue}};
        for (int i = 0; i < 12; ++i) {
            swipe(reader, true);
            QVERIFY(waitForChunk(reader));
            path << ChunkPosition{reader->surahtapped, reader->swipeValue};
            if (reader->surahtapped != path.first().surah)
                break;
        }
        QVERIFY(path.last() != path.first());
        if (hizb)
            QCOMPARE(reader->surahtapped, 3);
        QVERIFY(!renderWindow(stack.nav.get(), hizb ? "hizb-reader-day" : "juz-reader-day").isEmpty());
        dm()->morning = 0;
        reader->Load_Ayat_Data();
        QVERIFY(!renderWindow(stack.nav.get(), hizb ? "hizb-reader-night" : "juz-reader-night").isEmpty());
        // Back along the same path to the start, the budget given back chunk by chunk.
        for (qsizetype i = path.size() - 2; i >= 0; --i) {
            swipe(reader, false);
            QVERIFY(waitForChunk(reader));
            QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), path.at(i));
        }
        QCOMPARE(shownVerses(reader), first);
        QCOMPARE(dm()->count, budget);
    }

    // Juz 25 and hizb 49 begin on surah 41's last chunk. On into surah 42 and back by real
    // swipes: surah 41's last chunk again, with its verses, its title and the budget it had,
    // whatever chunk of surah 41 an earlier reading left stored.
    void backIntoTheFirstSurahOfAPart_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("stored"); // `SurahLastChunk` of surah 41 before opening; -1 none
        QTest::newRow("juz 25, nothing stored") << false << 25 << -1;
        QTest::newRow("juz 25, chunk 2 stored by an earlier reading") << false << 25 << 2;
        QTest::newRow("hizb 49, chunk 0 stored") << true << 49 << 0;
    }
    void backIntoTheFirstSurahOfAPart() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        QFETCH(int, stored);
        if (stored >= 0) {
            {
                Preferences file(Preferences::standard().filePath());
                file.setInteger(QStringLiteral("41"), stored);
                QVERIFY(file.synchronize());
            }
            Preferences::resetStandard();
        }
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, part);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        const int lastOf41 = int(dm()->getPageDeatils(41).size()) - 1;
        QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), (ChunkPosition{41, lastOf41}));
        const QList<Verse> first = shownVerses(reader);
        const int budget = dm()->count;
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), (ChunkPosition{42, 0}));
        QCOMPARE(reader->surahName_Label->text(), reader->surahNamesInfo.at(41));
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), (ChunkPosition{41, lastOf41}));
        QCOMPARE(shownVerses(reader), first);
        QCOMPARE(reader->surahName_Label->text(), QStringLiteral("سورة فصلت"));
        QCOMPARE(reader->totalAyat_label->text(), QString::number(dm()->getTotalAyatOfSurah(41)));
        QCOMPARE(dm()->count, budget);
        QCOMPARE(reader->remaining, budget);
        // The part's start holds.
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(shownVerses(reader), first);
        QCOMPARE(dm()->count, budget);
    }

    // Two quick forward swipes while the first load waits: one move, one charge to the budget.
    void aMoveWhileALoadWaitsIsIgnored() {
        Stack stack;
        PartReader *reader = openFromIndex(stack, true, 3);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        const int chunk = reader->swipeValue;
        const int budget = dm()->count;
        reader->Swipe_Right();
        QVERIFY(reader->isLoadPending());
        reader->Swipe_Right();
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->swipeValue, chunk + 1);
        QCOMPARE(dm()->count, budget - int(reader->ayahToShow.size()));
        QCOMPARE(Preferences::standard().integer(QString::number(reader->surahtapped)), chunk + 1);
    }

    // A budget larger than the part (an old opener's): forward moves end at the part's last
    // verse and stay there rather than stepping on through surahs it does not take.
    void thePartEndsAtItsLastVerseWhateverTheBudget_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::newRow("juz 2 (2:252 its last)") << false << 2;
        QTest::newRow("juz 26, a refused surah after it") << false << 26;
        QTest::newRow("hizb 12, ending inside a chunk") << true << 12;
    }
    void thePartEndsAtItsLastVerseWhateverTheBudget() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        auto *reader = hizb ? static_cast<PartReader *>(new readbyhizb) : new readbyjuzz;
        reader->juzztapped = part;
        if (hizb)
            static_cast<readbyhizb *>(reader)->hizbtapped = part;
        const PartStart start = hizb ? dm()->hizbStart(part) : dm()->juzStart(part);
        reader->surahtapped = start.surah;
        dm()->count = start.budget + 500;
        Stack stack;
        stack.push(reader);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(readToTheEnd(reader), partVerses(hizb, part));
        QCOMPARE(dm()->count, 500);
        const ChunkPosition last{reader->surahtapped, reader->swipeValue};
        const QList<Verse> shown = shownVerses(reader);
        for (int i = 0; i < 3; ++i) {
            swipe(reader, true);
            QVERIFY(waitForChunk(reader));
        }
        QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), last);
        QCOMPARE(shownVerses(reader), shown);
    }

    // A finished part counts once for the day, however often the reader is pushed past its end;
    // going back to its start takes back only that count.
    void aFinishedPartCountsOnce_data() {
        QTest::addColumn<bool>("hizb");
        QTest::addColumn<int>("part");
        QTest::newRow("juz 29") << false << 29;
        QTest::newRow("hizb 60") << true << 60;
    }
    void aFinishedPartCountsOnce() {
        QFETCH(bool, hizb);
        QFETCH(int, part);
        setSchedule();
        Preferences::standard().setInteger(kToday, 2);
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, part);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        readToTheEnd(reader);
        QCOMPARE(dm()->count, 0);
        QCOMPARE(Preferences::standard().integer(kToday), 3);
        for (int i = 0; i < 3; ++i) {
            swipe(reader, true);
            QVERIFY(waitForChunk(reader));
        }
        QCOMPARE(Preferences::standard().integer(kToday), 3);
        // Back to the start: the count is taken back, once, and never below what was there.
        for (int i = 0; i < 40 && dm()->count + reader->ayahToShow.size() < reader->Count; ++i) {
            reader->Swipe_Left();
            QVERIFY(waitForChunk(reader));
        }
        QCOMPARE(Preferences::standard().integer(kToday), 2);
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(Preferences::standard().integer(kToday), 2);
    }

    // Continuous recitation runs on across a surah end and a chunk end inside juz 30: from the
    // last verse of surah 78 into surah 79, and on from 79's first chunk into its second.
    void continuousRecitationCrossesSurahAndChunk() {
        Preferences::standard().setString(QStringLiteral("audioSett"), QStringLiteral("1"));
        Stack stack;
        PartReader *reader = openFromIndex(stack, false, 30);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QVERIFY(reader->isContinuous());
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        QCOMPARE((ChunkPosition{reader->surahtapped, reader->swipeValue}), (ChunkPosition{78, 1}));
        const int last = int(reader->ayahToShow.size()) - 1;
        QCOMPARE(reader->ayahToShow.at(last).number(), 40);
        QVERIFY(tapVerse(reader, last));
        QTRY_VERIFY_WITH_TIMEOUT(reader->surahtapped == 79 && reader->SelectedIndex == 0, 15000);
        QCOMPARE(reader->swipeValue, 0);
        QCOMPARE(reader->surahName_Label->text(), reader->surahNamesInfo.at(78));
        QTRY_VERIFY_WITH_TIMEOUT(readerstest::recitedFiles(*peers).contains(QStringLiteral("079001.mp3")),
                                 15000);
        const int firstOfNext = reader->ayahToShow.last().number() + 1;
        QTRY_VERIFY_WITH_TIMEOUT(reader->swipeValue == 1 && reader->SelectedIndex == 0, 60000);
        QCOMPARE(reader->surahtapped, 79);
        QCOMPARE(reader->ayahToShow.first().number(), firstOfNext);
        QTRY_VERIFY_WITH_TIMEOUT(readerstest::recitedFiles(*peers).contains(
                                     QStringLiteral("079%1.mp3").arg(firstOfNext, 3, 10, QLatin1Char('0'))),
                                 15000);
        QStringList files = readerstest::recitedFiles(*peers);
        QCOMPARE(files.first(), QStringLiteral("078040.mp3"));
        // Verse after verse, none skipped.
        for (int i = 1; i < files.size(); ++i)
            QCOMPARE(files.at(i), QStringLiteral("079%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    }

    // After a refused backward move the chunk's verses are still there to be tapped and
    // recited; an index outside them does nothing; a new text size leaves the budget alone.
    void theChunkStaysUsableAtThePartsStart() {
        Stack stack;
        PartReader *reader = openFromIndex(stack, false, 30);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        const int budget = dm()->count;
        swipe(reader, false);
        QVERIFY(waitForChunk(reader));
        QVERIFY(!reader->ayahToShow.isEmpty());
        QVERIFY(tapVerse(reader, 0));
        QTRY_VERIFY_WITH_TIMEOUT(readerstest::recitedFiles(*peers).contains(QStringLiteral("078001.mp3")),
                                 15000);
        QCOMPARE(reader->SelectedIndex, 0);
        reader->textView_shouldInteractWithURL_inRange(int(reader->ayahToShow.size()));
        QCOMPARE(reader->SelectedIndex, 0);
        QCOMPARE(reader->currentVerse, 1);
        // The busy cover of the verse's stream takes no swipes; a user waits for it to go.
        QVERIFY(waitForChunk(reader));
        swipe(reader, true);
        QVERIFY(waitForChunk(reader));
        const int after = dm()->count;
        QVERIFY(after < budget);
        reader->sizeSlider->setValue(30);
        reader->sizeSliderAction(reader->sizeSlider);
        QCOMPARE(reader->size, 30);
        QCOMPARE(dm()->count, after);
        QCOMPARE(reader->remaining, after);
    }

    // Every button a user sees on a reader can be reached, and back leaves it.
    void readerButtonsReachable_data() {
        QTest::addColumn<bool>("hizb");
        QTest::newRow("juz") << false;
        QTest::newRow("hizb") << true;
    }
    void readerButtonsReachable() {
        QFETCH(bool, hizb);
        Stack stack;
        PartReader *reader = openFromIndex(stack, hizb, 3);
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QVERIFY(showBars(reader));
        QVERIFY(!renderWindow(stack.nav.get(), hizb ? "hizb-reader-bars" : "juz-reader-bars").isEmpty());
        VERIFY_BUTTONS_REACHABLE(reader->topView_outlet);
        VERIFY_BUTTONS_REACHABLE(reader->bottomView_outlet);
    }
};

QTEST_MAIN(TstPartReaders)
#include "tst_partreaders.moc"
