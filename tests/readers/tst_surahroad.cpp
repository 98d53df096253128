// The surah road as a user takes it, through real input events at the widgets' visible centres:
// the surah index opens a surah, a swipe moves to its next chunks, a verse is saved under a name,
// and the saved-verse list opens the reader again at that surah and chunk.
#include "tests/readers/ReadersFixture.h"

#include "ui_BookMarkViewController.h"
#include "ui_ReadQuranController.h"
#include "ui_ViewController.h"

#include "menus/BookMarkViewController.h"
#include "menus/ViewController.h"
#include "platform/Preferences.h"
#include "readers/NamedBookmarks.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QAbstractButton>
#include <QtTest>

using namespace readerstest;

class TstSurahRoad : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;
    std::unique_ptr<platform::NavigationController> stack;

    template <typename Screen> Screen *waitForTop() {
        Screen *screen = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            screen = qobject_cast<Screen *>(stack->topViewController());
            return screen && screen->isVisible() && screen->geometry().topLeft() == QPoint(0, 0) &&
                   testsupport::waitForStillness(screen);
        });
        return shown ? screen : nullptr;
    }

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        QVERIFY(readertest::makePageFonts({415, 416, 417, 418}));
        QVERIFY(readertest::installPageFonts({415, 416, 417, 418}));
        // The names the index counts its buttons by, as the launch reads them.
        DataManagerHey *data = DataManagerHey::DataManagerSharedInstance();
        data->surahNamesArray = data->getAyahNames();
        QCOMPARE(data->surahNamesArray.size(), 114);
    }

    void saveAVerseAndReopenIt() {
        stack = std::make_unique<platform::NavigationController>(new platform::ViewController);
        stack->setNavigationBarHidden(true);
        stack->resize(390, 844);
        stack->pushViewController(new ViewController, false);
        QVERIFY(testsupport::waitForWindow(stack.get()));
        auto *index = waitForTop<ViewController>();
        QVERIFY(index);

        // Surah 32 from the grid.
        const int row = (32 - 1) / ViewController::surahsPerRow();
        index->outlets()->surahNameAndVersis_Table->scrollToRowAtIndexPath(
            {0, row}, platform::TableView::ScrollPosition::Middle, false);
        TAP_CENTRE(index->surahButton(32));
        auto *reader = waitForTop<ReadQuranController>();
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, 32);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->SelectedSurah, 32);
        QCOMPARE(reader->swipeValue, 0);

        // Two swipes forward, then the verses shown are saved under a name.
        for (int chunk : {1, 2}) {
            swipe(reader, true);
            QVERIFY(waitForChunk(reader));
            QCOMPARE(reader->swipeValue, chunk);
        }
        const QList<int> saved = verseNumbers(reader);
        QVERIFY(!saved.isEmpty());
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->outlets()->bookMarkButton);
        QVERIFY(testsupport::waitForStillness(reader));
        TAP_CENTRE(reader->markedName_textField);
        testsupport::typeText(reader->window(), QStringLiteral("السجدة"));
        TAP_CENTRE(reader->outlets()->saveBookmarkButton);
        QTRY_COMPARE(NamedBookmarks(&platform::Preferences::standard()).list().size(), 1);

        // Back to the index, its panel, the saved verses.
        QVERIFY(showBars(reader));
        TAP_CENTRE(reader->outlets()->backButton);
        index = waitForTop<ViewController>();
        QVERIFY(index);
        TAP_CENTRE(index->outlets()->settingsBtn);
        QVERIFY(testsupport::waitForStillness(index));
        TAP_CENTRE(index->outlets()->savedVersesBtn);
        auto *list = waitForTop<BookMarkViewController>();
        QVERIFY(list);
        VERIFY_BUTTONS_REACHABLE(list);
        QVERIFY(!testsupport::renderWindow(list, QStringLiteral("road-saved-verses")).isEmpty());

        // The saved verse opens the reader where it was saved.
        DataManagerHey::DataManagerSharedInstance()->SelectedSurah = 0;
        TAP_CENTRE(list->outlets()->bookMark_Table->cellForRowAtIndexPath({0, 0}));
        reader = waitForTop<ReadQuranController>();
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, 32);
        QCOMPARE(reader->swipeValue, 2);
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->SelectedSurah, 32);
        QCOMPARE(verseNumbers(reader), saved);
        QVERIFY(!testsupport::renderWindow(reader, QStringLiteral("road-reopened")).isEmpty());
        stack.reset();
    }
};

QTEST_MAIN(TstSurahRoad)
#include "tst_surahroad.moc"
