// Streamed playback from the in-process peer server into the null audio sink: ready, played
// to the end, paused; a missing file and a stream that never answers end as failed, and the
// caller's thread is never held while a stream opens. With no sound server at all (the
// "_nosound" run) a player refuses without asking for the stream.
#include "platform/AudioPlayer.h"
#include "platform/Paths.h"
#include "tests/support/Sound.h"
#include "tools/peers/peerserver.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

using platform::AudioPlayer;
using Behaviour = peers::PeerServer::Behaviour;

class AudioPlayerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<peers::PeerServer> m_server;

    QUrl verse(int surah, int verse) const {
        return QUrl(m_server->baseUrl().toString() + QStringLiteral("/data/test/%1%2.mp3")
                                                         .arg(surah, 3, 10, QLatin1Char('0'))
                                                         .arg(verse, 3, 10, QLatin1Char('0')));
    }

private slots:
    void init() {
        m_server = std::make_unique<peers::PeerServer>();
        QVERIFY(m_server->setStorePath(platform::Paths::bundleResource("QuranAyah.sqlite")));
        m_server->setAudioMinimumSeconds(0.3);
        m_server->setAudioSecondsPerLetter(0);
        QVERIFY(m_server->listen());
    }
    void cleanup() {
        m_server.reset();
        QTRY_COMPARE_WITH_TIMEOUT(AudioPlayer::backgroundStreams(), 0, 10000);
        AudioPlayer::setReadyTimeout(30000);
    }

    // The device check agrees with the backend's device list and with the run: the null sink
    // is an output; without a sound server there is none, and a player then fails at once with
    // a clear error, asks the server for nothing and never plays.
    void refusesWithoutAnOutput() {
        QCOMPARE(AudioPlayer::hasAudioOutput(), !QMediaDevices::audioOutputs().isEmpty());
        QCOMPARE(AudioPlayer::hasAudioOutput(), !testsupport::noSoundRun());
        if (!testsupport::noSoundRun())
            return;
        QVERIFY(QMediaDevices::defaultAudioOutput().isNull());
        AudioPlayer player(verse(1, 1));
        QSignalSpy status(&player, &AudioPlayer::statusChanged);
        QCOMPARE(player.status(), AudioPlayer::Status::Failed);
        QCOMPARE(player.errorString(), AudioPlayer::noAudioOutputError());
        QCOMPARE(AudioPlayer::backgroundStreams(), 0);
        player.play();
        QCOMPARE(player.rate(), 0.0);
        // Listeners connected after the player was made hear of the failure too.
        QTRY_COMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).value<AudioPlayer::Status>(), AudioPlayer::Status::Failed);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!player.hasEnded());
    }

    void playsToTheEnd() {
        QURAN_SKIP_WITHOUT_SOUND();
        AudioPlayer player(verse(1, 1));
        QSignalSpy status(&player, &AudioPlayer::statusChanged);
        QSignalSpy ended(&player, &AudioPlayer::didPlayToEndTime);
        QCOMPARE(player.status(), AudioPlayer::Status::Unknown);
        QCOMPARE(player.rate(), 0.0);
        player.play();
        QCOMPARE(player.rate(), 1.0);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(status.size(), 1);
        QCOMPARE(player.status(), AudioPlayer::Status::ReadyToPlay);
        QCOMPARE(player.rate(), 0.0);
        QVERIFY(player.hasEnded());
        QCOMPARE(m_server->requests().size(), 1);
    }

    void pause() {
        QURAN_SKIP_WITHOUT_SOUND();
        m_server->setAudioMinimumSeconds(2);
        AudioPlayer player(verse(1, 2));
        QSignalSpy ended(&player, &AudioPlayer::didPlayToEndTime);
        player.play();
        QTRY_COMPARE(player.status(), AudioPlayer::Status::ReadyToPlay);
        player.pause();
        QCOMPARE(player.rate(), 0.0);
        QTest::qWait(2500);
        QCOMPARE(ended.size(), 0);
    }

    void failures_data() {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<int>("timeout");
        QTest::newRow("404") << int(Behaviour::NotFound) << 30000;
        QTest::newRow("500") << int(Behaviour::ServerError) << 30000;
        QTest::newRow("no audio in it") << int(Behaviour::HtmlErrorPage) << 30000;
        QTest::newRow("never answers") << int(Behaviour::Hang) << 500;
    }
    void failures() {
        QURAN_SKIP_WITHOUT_SOUND();
        QFETCH(int, behaviour);
        QFETCH(int, timeout);
        AudioPlayer::setReadyTimeout(timeout);
        m_server->setBehaviour("/data/test/002005.mp3", Behaviour(behaviour));
        QElapsedTimer held;
        held.start();
        AudioPlayer player(verse(2, 5));
        player.play();
        QVERIFY(held.elapsed() < 200); // the stream opens elsewhere
        QSignalSpy status(&player, &AudioPlayer::statusChanged);
        QTRY_COMPARE_WITH_TIMEOUT(player.status(), AudioPlayer::Status::Failed, 15000);
        QCOMPARE(status.size(), 1);
        QCOMPARE(player.rate(), 0.0);
        QVERIFY(!player.errorString().isEmpty());
        player.play(); // a failed player stays silent
        QCOMPARE(player.rate(), 0.0);
    }

    // A player let go while its stream still waits for the server does not hold anyone up.
    void releasedWhileOpening() {
        QURAN_SKIP_WITHOUT_SOUND();
        m_server->setBehaviour("/data/test/002005.mp3", Behaviour::Hang);
        auto *player = new AudioPlayer(verse(2, 5));
        player->play();
        QTRY_COMPARE(m_server->requests().size(), 1);
        QElapsedTimer held;
        held.start();
        delete player;
        QVERIFY(held.elapsed() < 200);
        QCOMPARE(AudioPlayer::backgroundStreams(), 1);
        m_server.reset(); // the server goes; the stream ends
        QTRY_COMPARE_WITH_TIMEOUT(AudioPlayer::backgroundStreams(), 0, 10000);
    }
};

QTEST_MAIN(AudioPlayerTest)
#include "tst_audioplayer.moc"
