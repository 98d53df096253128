// The recitation object alone, with no screen: verse files streamed from the in-process peer
// server into the null audio sink. What it says for a single verse, a repeated one and continuous
// play, a failing address, a stop, and the repeat count's cycle. Run again with no sound server
// at all, where nothing may start and the alert says why.
#include "platform/Alert.h"
#include "platform/AudioPlayer.h"
#include "reader/ReciterTable.h"
#include "reading/Recitation.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/Sound.h"

#include <QtTest>

using Behaviour = peers::PeerServer::Behaviour;

namespace {

QUrl address(int surah, int verse) {
    return ReciterTable::VerseAudioURL(0, surah, verse);
}

// Everything the recitation says, in order, as "started 1:1", "ready 1:1", "failed 1:1",
// "next 1:1", "ended 1:1".
QStringList *listen(Recitation *recitation) {
    auto *said = new QStringList;
    QObject::connect(recitation, &QObject::destroyed, [said] { delete said; });
    auto note = [said](const char *what) {
        return [said, what](int surah, int verse) {
            *said << QStringLiteral("%1 %2:%3").arg(QLatin1String(what)).arg(surah).arg(verse);
        };
    };
    QObject::connect(recitation, &Recitation::verseStarted, recitation, note("started"));
    QObject::connect(recitation, &Recitation::readyToPlay, recitation, note("ready"));
    QObject::connect(recitation, &Recitation::needsNext, recitation, note("next"));
    QObject::connect(recitation, &Recitation::verseEnded, recitation, note("ended"));
    QObject::connect(recitation, &Recitation::failed, recitation,
                     [said](int surah, int verse, const QString &) {
                         *said << QStringLiteral("failed %1:%2").arg(surah).arg(verse);
                     });
    return said;
}

} // namespace

class RecitationPlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<readertest::Home> m_home;
    std::unique_ptr<peers::PeerServer> m_server;

    QStringList verses() const { return readertest::requestedPaths(*m_server, "/data/reciter1_64kbps/"); }
    // The verses asked for, each once in the order first asked (a stream may be read in pieces).
    QStringList files() const {
        QStringList list;
        for (const QString &verse : verses())
            if (!list.contains(verse))
                list << verse;
        return list;
    }

private slots:
    void initTestCase() { m_home = std::make_unique<readertest::Home>(); }
    void init() {
        m_home->reset();
        m_server = readertest::startPeers();
        QVERIFY(m_server);
    }
    void cleanup() {
        m_server.reset(); // ends any stream still waiting for an answer
        QTRY_COMPARE_WITH_TIMEOUT(platform::AudioPlayer::backgroundStreams(), 0, 10000);
        platform::AudioPlayer::setReadyTimeout(30000);
    }

    // A verse plays as many times as single play's count says, each time started and ended,
    // and then asks for what follows; continuous play asks at once, whatever the count. A reader
    // may start the repeats itself.
    void playsToTheEnd_data() {
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("readerRepeats");
        QTest::addColumn<QStringList>("said");
        const QStringList once{"started 1:1", "ready 1:1", "next 1:1", "ended 1:1"};
        const QStringList again{"started 1:1", "ended 1:1", "ready 1:1"};
        const QStringList twice =
            QStringList{"started 1:1", "ready 1:1"} + again + QStringList{"next 1:1", "ended 1:1"};
        QTest::newRow("single, once") << false << 1 << false << once;
        QTest::newRow("single, twice") << false << 2 << false << twice;
        QTest::newRow("single, three times")
            << false << 3 << false
            << QStringList{"started 1:1", "ready 1:1"} + again + again + QStringList{"next 1:1", "ended 1:1"};
        QTest::newRow("single, twice by the reader's start") << false << 2 << true << twice;
        QTest::newRow("continuous") << true << 1 << false << once;
        QTest::newRow("continuous, whatever the count") << true << 3 << false << once;
    }
    void playsToTheEnd() {
        QURAN_SKIP_WITHOUT_SOUND();
        QFETCH(bool, continuous);
        QFETCH(int, repeat);
        QFETCH(bool, readerRepeats);
        QFETCH(QStringList, said);
        Recitation recitation;
        const QStringList *heard = listen(&recitation);
        recitation.setContinuous(continuous);
        recitation.setRepeatTimes(repeat);
        int readerStarts = 0;
        if (readerRepeats)
            recitation.setRepeatStart([&] {
                ++readerStarts;
                recitation.start(1, 1, address(1, 1));
            });
        QVERIFY(recitation.play(1, 1, address(1, 1)));
        QCOMPARE(recitation.surah(), 1);
        QCOMPARE(recitation.verse(), 1);
        QVERIFY(recitation.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(heard->contains("next 1:1"), 15000);
        QTest::qWait(300);
        QCOMPARE(*heard, said);
        const int times = continuous ? 1 : repeat;
        QCOMPARE(files(), QStringList{"001001.mp3"});
        QCOMPARE(readerStarts, readerRepeats ? times - 1 : 0);
        QCOMPARE(recitation.currentRepeatedTime(), 0);
        QVERIFY(recitation.player()->hasEnded());
        QVERIFY(!recitation.isPlaying());
        QVERIFY(!recitation.isUnfinished());
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // Continuous play goes where the reader says on each needsNext, and stops where it says none.
    void continuousGoesWhereTheReaderSays() {
        QURAN_SKIP_WITHOUT_SOUND();
        Recitation recitation;
        const QStringList *heard = listen(&recitation);
        recitation.setContinuous(true);
        connect(&recitation, &Recitation::needsNext, &recitation, [&recitation](int surah, int verse) {
            if (verse < 3)
                recitation.play(surah, verse + 1, address(surah, verse + 1));
        });
        QVERIFY(recitation.play(1, 1, address(1, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(heard->contains("ended 1:3"), 15000);
        QCOMPARE(files(), (QStringList{"001001.mp3", "001002.mp3", "001003.mp3"}));
        QCOMPARE(heard->filter("started"), (QStringList{"started 1:1", "started 1:2", "started 1:3"}));
        QCOMPARE(heard->filter("next"), (QStringList{"next 1:1", "next 1:2", "next 1:3"}));
        QCOMPARE(recitation.verse(), 3);
    }

    // An address that fails says so, leaves no verse being recited and asks for nothing more;
    // the player stays, stopped.
    void failingAddress_data() {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::newRow("not found") << Behaviour::NotFound;
        QTest::newRow("never answered") << Behaviour::Hang;
    }
    void failingAddress() {
        QURAN_SKIP_WITHOUT_SOUND();
        QFETCH(Behaviour, behaviour);
        platform::AudioPlayer::setReadyTimeout(600);
        m_server->setBehaviour("/data/reciter1_64kbps/002005.mp3", behaviour);
        Recitation recitation;
        QSignalSpy failed(&recitation, &Recitation::failed);
        const QStringList *heard = listen(&recitation);
        QVERIFY(recitation.play(2, 5, address(2, 5)));
        QVERIFY(recitation.isLoading());
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
        QCOMPARE(failed.first().at(0).toInt(), 2);
        QCOMPARE(failed.first().at(1).toInt(), 5);
        QVERIFY(!failed.first().at(2).toString().isEmpty());
        QTest::qWait(300);
        QCOMPARE(*heard, (QStringList{"started 2:5", "failed 2:5"}));
        QCOMPARE(recitation.surah(), 0);
        QCOMPARE(recitation.verse(), 0);
        QVERIFY(recitation.player());
        QCOMPARE(recitation.player()->rate(), 0.0);
        QVERIFY(!recitation.isLoading());
        QVERIFY(platform::Alert::shown().isEmpty());
    }

    // A stop, while the verse loads or plays, or once paused, frees the player at once: nothing
    // more is said, nothing is being recited, its stream closes.
    void stopFreesThePlayer_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("loading") << "loading";
        QTest::newRow("playing") << "playing";
        QTest::newRow("paused") << "paused";
    }
    void stopFreesThePlayer() {
        QURAN_SKIP_WITHOUT_SOUND();
        QFETCH(QString, when);
        m_server->setAudioMinimumSeconds(3);
        if (when == QLatin1String("loading"))
            m_server->setBehaviour("/data/reciter1_64kbps/001002.mp3", Behaviour::Hang);
        Recitation recitation;
        const QStringList *heard = listen(&recitation);
        QVERIFY(recitation.play(1, 2, address(1, 2)));
        if (when != QLatin1String("loading"))
            QTRY_VERIFY_WITH_TIMEOUT(heard->contains("ready 1:2"), 10000);
        else
            QTRY_COMPARE(files(), QStringList{"001002.mp3"});
        if (when == QLatin1String("paused")) {
            recitation.pause();
            QVERIFY(!recitation.isPlaying());
            QVERIFY(recitation.isUnfinished());
        }
        QPointer<platform::AudioPlayer> player = recitation.player();
        recitation.stop();
        QVERIFY(!recitation.player());
        QVERIFY(!recitation.isPlaying());
        QVERIFY(!recitation.isLoading());
        QCOMPARE(recitation.surah(), 0);
        QCOMPARE(recitation.verse(), 0);
        QTRY_VERIFY(player.isNull());
        // A stream still waiting for its answer closes once the server lets it go.
        if (when == QLatin1String("loading"))
            m_server.reset();
        QTRY_COMPARE_WITH_TIMEOUT(platform::AudioPlayer::backgroundStreams(), 0, 10000);
        const QStringList before = *heard;
        QTest::qWait(300);
        QCOMPARE(*heard, before);
        QVERIFY(!heard->contains("ended 1:2"));
    }

    // The count steps 2, 3, 1 and round again.
    void repeatCountCycles() {
        Recitation recitation;
        QCOMPARE(recitation.repeatTimes(), 1);
        QList<int> counts;
        for (int press = 0; press < 4; ++press)
            counts << recitation.cycleRepeatTimes();
        QCOMPARE(counts, (QList<int>{2, 3, 1, 2}));
        QCOMPARE(recitation.repeatTimes(), 2);
    }

    // With nowhere to play, the alert says so and nothing starts: no player, no verse, no
    // request; each start asks afresh.
    void noOutputStartsNothing() {
        if (!testsupport::noSoundRun())
            QSKIP("this run has an audio output; the run without a sound server checks the refusal");
        Recitation recitation;
        const QStringList *heard = listen(&recitation);
        const QString refusal = "Recitation|No audio output is available. Connect headphones or "
                                "speakers and try again.|Ok";
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QVERIFY(!recitation.play(1, 1, address(1, 1)));
            QCOMPARE(platform::Alert::shown().size(), attempt);
            const platform::Alert::Record alert = platform::Alert::shown().last();
            QCOMPARE(alert.title + "|" + alert.message + "|" + alert.button, refusal);
        }
        QVERIFY(!recitation.player());
        QCOMPARE(recitation.verse(), 0);
        QTest::qWait(200);
        QVERIFY(heard->isEmpty());
        QVERIFY(readertest::requestedPaths(*m_server, "/data/").isEmpty());
    }
};

QTEST_MAIN(RecitationPlayerTest)
#include "tst_recitationplayer.moc"
