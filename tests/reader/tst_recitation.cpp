// Recitation with real playback: verse files streamed from the in-process peer server into the
// null audio sink. Continuous play across pages, repeat counts, the reciter choice, remote
// controls, a missing file, a stream that never becomes ready, and a reader closed mid-verse.
// Run again with no sound server at all: Play is refused with an alert and nothing is asked for.
#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "platform/HttpClient.h"
#include "platform/NowPlaying.h"
#include "platform/PickerView.h"
#include "platform/Preferences.h"
#include "store/DataManagerHey.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/Sound.h"

#include "ui_ReadControllerTarvel.h"

#include <QtTest>

using Behaviour = peers::PeerServer::Behaviour;
using platform::RemoteControlEvent;

namespace {
RemoteControlEvent remote(int subtype) {
    RemoteControlEvent event;
    event.subtype = subtype;
    return event;
}
} // namespace

class RecitationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;
    std::unique_ptr<peers::PeerServer> m_server;
    const QList<int> m_pages{2, 4, 5, 106, 604};

    QStringList verses() const { return readertest::requestedPaths(*m_server, "/data/reciter1_64kbps/"); }
    // The verses started, in order: a longer stream may be read in more than one request, and
    // a stopped one may still ask for a piece while it closes.
    QStringList plays() const {
        QStringList list;
        for (const QString &verse : verses())
            if (!list.contains(verse))
                list << verse;
        return list;
    }
    static QStringList alerts() {
        QStringList list;
        for (const platform::Alert::Record &r : platform::Alert::shown())
            list << r.title + "|" + r.message + "|" + r.button;
        return list;
    }
    // The file of the verse the reader's player has now.
    static QString playing(ReadControllerTarvel *reader) {
        return reader->recitation()->player() ? reader->recitation()->player()->url().fileName() : QString();
    }
    static bool ended(ReadControllerTarvel *reader) {
        return reader->recitation()->player() && reader->recitation()->player()->hasEnded();
    }
    // Stops a recitation that would go on by itself.
    static void stop(ReadControllerTarvel *reader) {
        if (reader && reader->isAudioPlaying && reader->recitation()->player() &&
            reader->recitation()->player()->rate() != 0)
            reader->audioBtnsAction_outlet(reader->outlets()->playStopBtn_outlet);
    }

private slots:
    void initTestCase() {
        m_home = std::make_unique<readertest::Home>();
        QVERIFY(readertest::makePageFonts(m_pages));
    }
    void init() {
        m_home->reset();
        m_server = readertest::startPeers();
        QVERIFY(m_server);
        QVERIFY(readertest::installPageFonts(m_pages));
        readertest::fillOtherPages(m_pages);
        ReadControllerTarvel::RecitedVerseMark = {};
    }
    void cleanup() {
        m_server.reset(); // ends any stream still waiting for an answer
        QTRY_COMPARE_WITH_TIMEOUT(platform::AudioPlayer::backgroundStreams(), 0, 10000);
        platform::AudioPlayer::setReadyTimeout(30000);
        platform::Reachability::unforce();
    }

    // From the last verse of a page to the first of the next; on the last page, back to its own
    // first verse.
    void continuousAcrossPages_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("next");
        QTest::newRow("page 1 to page 2") << 1 << 6 << QStringList{"001007.mp3", "002001.mp3"} << 2;
        QTest::newRow("page 604 to itself") << 604 << 14 << QStringList{"114006.mp3", "112001.mp3"} << 604;
    }
    void continuousAcrossPages() {
        QURAN_SKIP_WITHOUT_SOUND();
        QFETCH(int, start);
        QFETCH(int, index);
        QFETCH(QStringList, files);
        QFETCH(int, next);
        readertest::Screen screen = readertest::openReader(start);
        QVERIFY(readertest::waitForPage(screen.reader, start));
        ReadControllerTarvel *reader = screen.reader;
        reader->reciteOption_Action(reader->outlets()->continuousBtn_outlet);
        QCOMPARE(platform::Preferences::standard().string("ReciteOption"), QStringLiteral("1"));
        reader->SelectedIndex = index;
        reader->PlayAudioOfArrayIndex(index);
        QTRY_VERIFY_WITH_TIMEOUT(verses().size() >= 2, 15000);
        stop(reader);
        QCOMPARE(verses().mid(0, 2), files);
        QCOMPARE(reader->pageNumber, next);
        QCOMPARE(reader->SelectedIndex, 0);
        QVERIFY(alerts().isEmpty());
    }

    // Repeat mode: the count steps 2, 3, 1; at 3 a verse plays three times, then the
    // recitation stops.
    void repeatThreeTimes() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        QStringList shown;
        for (int press = 0; press < 3; ++press) {
            reader->reciteOption_Action(ui->repeatBtn_outlet);
            shown << ui->repeatCountLil_outlet->text();
        }
        QCOMPARE(shown, (QStringList{"2", "3", "1"}));
        reader->reciteOption_Action(ui->repeatBtn_outlet);
        reader->reciteOption_Action(ui->repeatBtn_outlet);
        QCOMPARE(reader->recitation()->repeatTimes(), 3);
        reader->PlayAudioOfArrayIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(verses().size() == 3 && ended(reader), 15000);
        QCOMPARE(reader->recitation()->currentRepeatedTime(), 0);
        QTest::qWait(500);
        QCOMPARE(verses(), (QStringList{"001001.mp3", "001001.mp3", "001001.mp3"}));
        QCOMPARE(reader->recitation()->player()->rate(), 0.0);
    }

    // The reciter chosen is the one of the next verse started.
    void reciterChoice() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        reader->reciteOption_Action(reader->outlets()->reciterBtn_outlet);
        QVERIFY(reader->outlets()->view_reciterOptionsView->isVisible());
        reader->QariOption_Action(reader->outlets()->reciterBtn2);
        QVERIFY(!reader->outlets()->view_reciterOptionsView->isVisible());
        QCOMPARE(platform::Preferences::standard().integer("reciteOption"), 2);
        reader->PlayAudioOfArrayIndex(4);
        QTRY_COMPARE(readertest::requestedPaths(*m_server, "/data/"),
                     QStringList{"reciter3_64kbps/002005.mp3"});
        // The lock screen names the verse and its surah.
        const platform::NowPlayingInfo info = platform::NowPlaying::shared()->nowPlayingInfo();
        QCOMPARE(info.title, QStringLiteral("{5}"));
        QCOMPARE(info.albumTitle, QStringLiteral("سورة البقرة"));
        QCOMPARE(info.artist, QStringLiteral("القرآن الكريم"));
        QTRY_VERIFY(ended(reader));
    }

    void missingFile() {
        QURAN_SKIP_WITHOUT_SOUND();
        m_server->setBehaviour("/data/reciter1_64kbps/001001.mp3", Behaviour::NotFound);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        screen.reader->PlayAudioOfArrayIndex(0);
        QTRY_COMPARE(alerts(), QStringList{"Al Quran|something went wrong|OK"});
        QVERIFY(!platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        QCOMPARE(screen.reader->recitation()->player()->rate(), 0.0);
    }

    // A stream that never answers counts as failed after the time limit, and the screen is
    // free again meanwhile and after.
    void streamThatNeverBecomesReady() {
        QURAN_SKIP_WITHOUT_SOUND();
        platform::AudioPlayer::setReadyTimeout(600);
        m_server->setBehaviour("/data/reciter1_64kbps/001001.mp3", Behaviour::Hang);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        screen.reader->PlayAudioOfArrayIndex(0);
        QVERIFY(platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        QTRY_COMPARE(alerts(), QStringList{"Al Quran|something went wrong|OK"});
        QVERIFY(!platform::ProgressOverlay::isShown(screen.reader->outlets()->myQuranTable_outlet));
        screen.reader->swipeRightAction(nullptr);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
    }

    // Play clicked in the recitation panel, in both looks. With an audio output the page's first
    // verse is asked for and marked. Without one an alert says so, nothing is asked for, no
    // player is made, the verse marked before stays the only one marked, and the screen goes on:
    // every later click is checked afresh.
    void playButton_data() {
        QTest::addColumn<bool>("day");
        QTest::newRow("night") << false;
        QTest::newRow("day") << true;
    }
    void playButton() {
        QFETCH(bool, day);
        platform::Preferences::standard().setString("Day", day ? "1" : "0");
        ReadControllerTarvel::RecitedVerseMark = {1, 2};
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        QVERIFY(QTest::qWaitForWindowExposed(screen.stack.get()));
        ReadControllerTarvel *reader = screen.reader;
        const Ui::ReadControllerTarvel *ui = reader->outlets();
        QVERIFY(readertest::showMenus(reader));
        readertest::clickAt(ui->bottomOptionBtn1);
        QTRY_VERIFY(ui->audioChooseView_outlet->isVisible());
        readertest::clickAt(ui->playStopBtn_outlet);

        if (!testsupport::noSoundRun()) {
            QTRY_COMPARE(verses(), QStringList{"001001.mp3"});
            QVERIFY(alerts().isEmpty());
            QCOMPARE(ReadControllerTarvel::RecitedVerseMark.verse, 1);
            QCOMPARE(readertest::sectionRuns(reader, 0).first().color, QColor(Qt::cyan));
            QTRY_VERIFY(ended(reader));
            return;
        }
        const QString refusal = "Recitation|No audio output is available. Connect headphones or "
                                "speakers and try again.|Ok";
        QCOMPARE(alerts(), QStringList{refusal});
        QVERIFY(!reader->recitation()->player());
        QVERIFY(!reader->isAudioPlaying);
        QVERIFY(!platform::ProgressOverlay::isShown(ui->myQuranTable_outlet));
        QCOMPARE(ReadControllerTarvel::RecitedVerseMark.verse, 2);
        const QList<readertest::Run> runs = readertest::sectionRuns(reader, 0);
        QCOMPARE(runs.size(), 3); // verse 1, verse 2, verses 3-7
        QVERIFY(runs[0].color != QColor(Qt::cyan));
        QCOMPARE(runs[1].color, QColor(Qt::cyan));
        QVERIFY(runs[2].color != QColor(Qt::cyan));
        QVERIFY(
            !testsupport::renderWindowWithAlert(
                 screen.stack.get(), QStringLiteral("reader_no_audio_output_%1").arg(day ? "day" : "night"))
                 .isEmpty());
        QVERIFY(readertest::dismissAlert());
        readertest::clickAt(ui->playStopBtn_outlet);
        QCOMPARE(alerts(), (QStringList{refusal, refusal}));
        QVERIFY(readertest::dismissAlert());
        QVERIFY(!reader->recitation()->player());
        QVERIFY(readertest::requestedPaths(*m_server, "/data/").isEmpty());
    }

    // Offline, nothing starts and the verse marked before stays marked.
    void offline() {
        ReadControllerTarvel::RecitedVerseMark = {1, 2};
        platform::Reachability::force(false);
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        screen.reader->audioBtnsAction_outlet(screen.reader->outlets()->playStopBtn_outlet);
        QCOMPARE(alerts(),
                 QStringList{"|Connection error - check your internet connection and try again|ok"});
        QVERIFY(!screen.reader->recitation()->player());
        QCOMPARE(ReadControllerTarvel::RecitedVerseMark.verse, 2);
        const QList<readertest::Run> runs = readertest::sectionRuns(screen.reader, 0);
        QCOMPARE(runs[1].color, QColor(Qt::cyan));
        QCOMPARE(runs[0].color, QColor(Qt::white));
    }

    // Before the first verse there is no player: what acts on it does nothing; previous at the
    // first verse of page 1 has nowhere to go.
    void nothingToActOnYet() {
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        ReadControllerTarvel *reader = screen.reader;
        for (int subtype : {int(RemoteControlEvent::Pause), int(RemoteControlEvent::TogglePlayPause),
                            int(RemoteControlEvent::Stop), int(RemoteControlEvent::PreviousTrack), 999})
            platform::NowPlaying::shared()->deliver(remote(subtype));
        reader->audioBtnsAction_outlet(reader->outlets()->backPlayBtn_outlet);
        reader->PlayAudioOfArrayIndex(-1);
        reader->PlayAudioOfArrayIndex(7);
        QVERIFY(!reader->recitation()->player());
        QCOMPARE(reader->pageNumber, 1);
        QTest::qWait(100);
        QVERIFY(verses().isEmpty());
    }

    // Previous at a page's first verse goes to the end of the page before and plays its last.
    void previousVerseAcrossPages() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(5);
        QVERIFY(readertest::waitForPage(screen.reader, 5));
        ReadControllerTarvel *reader = screen.reader;
        reader->audioBtnsAction_outlet(reader->outlets()->backPlayBtn_outlet);
        QCOMPARE(reader->pageNumber, 4);
        QCOMPARE(reader->SelectedIndex, int(reader->pageVerses().size()) - 1);
        const PageVerse &verse = reader->pageVerses().last();
        QCOMPARE(ReadControllerTarvel::RecitedVerseMark.surah, verse.suraNumber);
        QCOMPARE(ReadControllerTarvel::RecitedVerseMark.verse, verse.idNumber);
        QTRY_COMPARE(verses(),
                     QStringList{QStringLiteral("002%1.mp3").arg(verse.idNumber, 3, 10, QLatin1Char('0'))});
        QTRY_VERIFY(ended(reader));
    }

    // Remote toggle pauses a playing recitation and never resumes it; remote next plays the
    // next verse; remote previous at a page's first verse stays.
    void remoteControls() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(2);
        QVERIFY(readertest::waitForPage(screen.reader, 2));
        ReadControllerTarvel *reader = screen.reader;
        platform::NowPlaying *controls = platform::NowPlaying::shared();
        m_server->setAudioMinimumSeconds(3);
        controls->deliver(remote(RemoteControlEvent::Play));
        QTRY_COMPARE(plays(), QStringList{"002001.mp3"});
        QTRY_COMPARE(reader->recitation()->player()->status(), platform::AudioPlayer::Status::ReadyToPlay);
        controls->deliver(remote(RemoteControlEvent::PreviousTrack));
        QCOMPARE(reader->SelectedIndex, 0);
        controls->deliver(remote(RemoteControlEvent::TogglePlayPause));
        QCOMPARE(reader->recitation()->player()->rate(), 0.0);
        controls->deliver(remote(RemoteControlEvent::TogglePlayPause));
        QCOMPARE(reader->recitation()->player()->rate(), 0.0);
        QVERIFY(!reader->isAudioPlaying);
        m_server->setAudioMinimumSeconds(0.2);
        controls->deliver(remote(RemoteControlEvent::NextTrack));
        QTRY_COMPARE(plays(), (QStringList{"002001.mp3", "002002.mp3"}));
        QCOMPARE(reader->SelectedIndex, 1);
        QTRY_VERIFY(ended(reader));
    }

    // A jump with the picker while reciting goes on at the picked surah's first verse.
    void pickerJumpWhilePlaying() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        ReadControllerTarvel *reader = screen.reader;
        m_server->setAudioMinimumSeconds(3);
        reader->PlayAudioOfArrayIndex(0);
        QVERIFY(reader->recitation()->player()->rate() != 0);
        reader->outlets()->pickerView_outlet->setCurrentRow(4); // المائدة, from page 106
        QCOMPARE(reader->pageNumber, 106);
        QCOMPARE(reader->SelectedIndex, 1);
        QVERIFY(readertest::waitForPage(reader, 106));
        QCOMPARE(reader->SelectedIndex, 1);
        QCOMPARE(playing(reader), QStringLiteral("005001.mp3"));
        QTRY_VERIFY(plays().contains("005001.mp3"));
        stop(reader);
    }

    // A turn or a bookmark opened while a verse plays goes on with the new page's first verse;
    // a paused recitation stays paused.
    void turnsAndBookmarksWhilePlaying() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        ReadControllerTarvel *reader = screen.reader;
        m_server->setAudioMinimumSeconds(3);
        reader->PlayAudioOfArrayIndex(3);
        reader->swipeRightAction(nullptr);
        QCOMPARE(reader->pageNumber, 2);
        QCOMPARE(playing(reader), QStringLiteral("002001.mp3"));
        platform::Preferences::standard().setArray("bookMarkArray",
                                                   {QVariantMap{{"page", "4"}, {"surah", "x"}}});
        reader->AddBookMarksView();
        reader->tableView_didSelectRowAtIndexPath(reader->outlets()->myTableView_outlet, {0, 0});
        QCOMPARE(reader->pageNumber, 4);
        const QString first =
            QStringLiteral("002%1.mp3").arg(reader->pageVerses().first().idNumber, 3, 10, QLatin1Char('0'));
        QCOMPARE(playing(reader), first);
        QTRY_COMPARE(plays().size(), 3);
        reader->audioBtnsAction_outlet(reader->outlets()->playStopBtn_outlet); // pause
        QVERIFY(!reader->isAudioPlaying);
        reader->swipeRightAction(nullptr);
        QCOMPARE(reader->pageNumber, 5);
        QTest::qWait(300);
        QCOMPARE(plays().size(), 3);
        QCOMPARE(playing(reader), first);
        QCOMPARE(reader->SelectedIndex, 0);
    }

    // A reader closed in the middle of a verse recites no more, and its verse stays marked in
    // the next reader.
    void closedReaderStops() {
        QURAN_SKIP_WITHOUT_SOUND();
        readertest::Screen screen = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(screen.reader, 1));
        screen.reader->reciteOption_Action(screen.reader->outlets()->continuousBtn_outlet);
        screen.reader->SelectedIndex = 2;
        screen.reader->PlayAudioOfArrayIndex(2);
        QTRY_COMPARE(verses(), QStringList{"001003.mp3"});
        screen.stack->popViewControllerAnimated(false);
        QTRY_VERIFY(screen.reader.isNull());
        QTRY_COMPARE(platform::AudioPlayer::backgroundStreams(), 0);
        QTest::qWait(600);
        QCOMPARE(verses(), QStringList{"001003.mp3"});

        readertest::Screen again = readertest::openReader(1);
        QVERIFY(readertest::waitForPage(again.reader, 1));
        const QList<readertest::Run> runs = readertest::sectionRuns(again.reader, 0);
        QCOMPARE(runs.size(), 3); // verses 1-2, verse 3, verses 4-7
        QCOMPARE(runs[1].color, QColor(Qt::cyan));
        QCOMPARE(runs[2].color, QColor(Qt::white));
    }
};

QTEST_MAIN(RecitationTest)
#include "tst_recitation.moc"
