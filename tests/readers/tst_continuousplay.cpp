// Continuous recitation after the reader was moved by hand while a verse played: the next verse
// recited is the one after the verse that ended, and the reader shows the chunk that holds it.
// The surah, juz and hizb readers against the real store, the in-process peer server and real
// playback into the null sink, driven by real taps, swipes and slider drags.
#include "tests/readers/ReadersFixture.h"

#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "platform/Preferences.h"
#include "platform/Slider.h"
#include "readers/ChunkTextView.h"
#include "readers/readbyhizb.h"
#include "readers/readbyjuzz.h"
#include "store/DataManagerHey.h"
#include "tests/support/ClickThrough.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace readerstest;

namespace {

enum class Kind { Surah, Juz, Hizb };

DataManagerHey *dm() {
    return DataManagerHey::DataManagerSharedInstance();
}

// A reader on a navigation stack in a phone-sized window, opened as its index opens it.
struct Opened {
    std::unique_ptr<platform::NavigationController> stack;
    QPointer<VerseRunReader> reader;
};

Opened open(Kind kind, int number) {
    if (kind == Kind::Surah) {
        Screen screen = openSurahReader(number);
        return {std::move(screen.stack), screen.reader.data()};
    }
    Opened opened;
    opened.stack = std::make_unique<platform::NavigationController>(new platform::ViewController);
    opened.stack->setNavigationBarHidden(true);
    opened.stack->resize(390, 844);
    opened.stack->show();
    testsupport::waitForWindow(opened.stack.get());
    PartReader *reader = nullptr;
    PartStart start;
    if (kind == Kind::Juz) {
        reader = new readbyjuzz;
        start = dm()->juzStart(number);
    } else {
        auto *hizb = new readbyhizb;
        hizb->hizbtapped = number;
        reader = hizb;
        start = dm()->hizbStart(number);
    }
    reader->juzztapped = number;
    reader->surahtapped = start.surah;
    dm()->count = start.budget;
    opened.reader = reader;
    opened.stack->pushViewController(reader, false);
    testsupport::waitForStillness(opened.stack.get());
    return opened;
}

// What is left of a part's budget once its verses up to the last one shown are read.
int budgetLeftAfter(Kind kind, int part, int surah, int verse) {
    const PartStart start = kind == Kind::Juz ? dm()->juzStart(part) : dm()->hizbStart(part);
    int read = 0;
    for (const VerseRun &run : start.runs)
        for (const Ayah &ayah : dm()->fetchAyahofSurah_from_to(run.surah, run.first, run.last))
            read += run.surah < surah || (run.surah == surah && ayah.number() <= verse);
    return start.budget - read;
}

// The recitations the reader started, in order, by file name.
QStringList started(const QSignalSpy &spy) {
    QStringList files;
    for (const QList<QVariant> &signal : spy)
        files << signal.at(0).toUrl().fileName();
    return files;
}

int indexOf(const VerseRunReader *reader, int verse) {
    return int(verseNumbers(reader).indexOf(verse));
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TstContinuousPlay : public QObject {
    Q_OBJECT
    std::unique_ptr<readertest::Home> home;
    std::unique_ptr<peers::PeerServer> peers;

private slots:
    void initTestCase() {
        home = std::make_unique<readertest::Home>();
        peers = readertest::startPeers();
        QVERIFY(peers);
        // Verses long enough for a finger to move the reader while one plays.
        peers->setAudioMinimumSeconds(2);
        QVERIFY(readertest::makePageFonts({2, 3, 4}));
    }
    void init() {
        // The last reader's streams are closed, so that none of theirs reaches the log below.
        QTRY_COMPARE_WITH_TIMEOUT(platform::AudioPlayer::backgroundStreams(), 0, 15000);
        home->reset();
        peers->clearRequests();
        dm()->morning = 1;
        QVERIFY(readertest::installPageFonts({2, 3, 4}));
    }

    void nextVerseAfterAMove_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("opening");     // the surah, or the juz or hizb
        QTest::addColumn<int>("swipesFirst"); // forward swipes before the tap
        QTest::addColumn<int>("tapped");      // the verse tapped, of surah 2
        QTest::addColumn<QString>("move");    // what the finger does while it plays
        QTest::addColumn<bool>("endsWhileLoading");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("chunk"); // of surah 2, shown with the next verse
        QTest::newRow("surah reader: 2:1, swiped on to chunk 1")
            << Kind::Surah << 2 << 0 << 1 << "right" << false << "002002.mp3" << 0;
        QTest::newRow("surah reader: 2:6, swiped back to chunk 0")
            << Kind::Surah << 2 << 1 << 6 << "left" << false << "002007.mp3" << 1;
        QTest::newRow("surah reader: 2:5 ends while the slider's chunk 1 loads")
            << Kind::Surah << 2 << 0 << 5 << "slider" << true << "002006.mp3" << 1;
        QTest::newRow("juz reader: 2:1, swiped on to chunk 1")
            << Kind::Juz << 1 << 1 << 1 << "right" << false << "002002.mp3" << 0;
        QTest::newRow("juz reader: 2:6, swiped back to chunk 0")
            << Kind::Juz << 1 << 2 << 6 << "left" << false << "002007.mp3" << 1;
        QTest::newRow("hizb reader: 2:5 ends while the swiped-to chunk 1 loads")
            << Kind::Hizb << 1 << 1 << 5 << "right" << true << "002006.mp3" << 1;
    }
    void nextVerseAfterAMove() {
        QFETCH(Kind, kind);
        QFETCH(int, opening);
        QFETCH(int, swipesFirst);
        QFETCH(int, tapped);
        QFETCH(QString, move);
        QFETCH(bool, endsWhileLoading);
        QFETCH(QString, file);
        QFETCH(int, chunk);
        Opened opened = open(kind, opening);
        VerseRunReader *reader = opened.reader;
        QVERIFY(reader);
        QVERIFY(waitForChunk(reader));
        for (int i = 0; i < swipesFirst; ++i) {
            swipe(reader, true);
            QVERIFY(waitForChunk(reader));
        }
        QCOMPARE(reader->surahtapped, 2);
        const int index = indexOf(reader, tapped);
        QVERIFY(index >= 0);
        QSignalSpy spy(reader, &VerseRunReader::recitationStarted);
        QVERIFY(tapVerse(reader, index));
        const QString first = QStringLiteral("002%1.mp3").arg(tapped, 3, 10, QLatin1Char('0'));
        QCOMPARE(started(spy), QStringList{first});
        QTRY_COMPARE(recitedFiles(*peers).value(0), first);
        // The stream's busy cover takes no swipes: a user waits for the verse to start.
        QVERIFY(waitForChunk(reader));
        QVERIFY(reader->recitation()->player() && !reader->recitation()->player()->hasEnded());
        if (move == QLatin1String("slider")) {
            QVERIFY(showBars(reader));
            dragSlider(reader->myPageSlider, reader->swipeValue + 2.5);
        } else {
            swipe(reader, move == QLatin1String("right"));
        }
        if (endsWhileLoading) {
            // The verse's end arrives before the chunk being moved to is loaded.
            QVERIFY(reader->isLoadPending());
            QVERIFY(!reader->recitation()->player()->hasEnded());
            emit reader->recitation()->player()->didPlayToEndTime();
        }
        QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 2, 15000);
        QCOMPARE(started(spy).at(1), file);
        // Asked of the server next (a stream may be asked for more than once).
        QTRY_COMPARE(
            recitedFiles(*peers).filter(QRegularExpression(QStringLiteral("^(?!%1)").arg(first))).value(0),
            file);
        QVERIFY(waitForChunk(reader));
        QCOMPARE(reader->surahtapped, 2);
        QCOMPARE(reader->swipeValue, chunk);
        const int next = file.mid(3, 3).toInt();
        QCOMPARE(reader->SelectedIndex, indexOf(reader, next));
        QCOMPARE(reader->currentVerse, next);
        if (kind == Kind::Surah) {
            QCOMPARE(reader->myPageSlider->value(), double(chunk + 1));
        } else {
            // The budget is what is left after the chunk shown, as forward swipes leave it.
            QCOMPARE(dm()->count, budgetLeftAfter(kind, opening, 2, verseNumbers(reader).last()));
            QCOMPARE(static_cast<PartReader *>(reader)->remaining, dm()->count);
        }
    }
};

QTEST_MAIN(TstContinuousPlay)
#include "tst_continuousplay.moc"
