// An audio output that appears while the application runs is used without a restart: a sound
// server with no output at first (a player then refuses), then a null sink loaded into it (the
// next player plays). The test starts that server itself, in a folder of its own.
#include "platform/AudioPlayer.h"
#include "platform/Paths.h"
#include "tools/peers/peerserver.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using platform::AudioPlayer;

class AudioDeviceLaterTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_runtime;
    QProcess m_soundServer;
    QString m_socket;

    QProcessEnvironment serverEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
        return environment;
    }

private slots:
    // Before anything asks for audio devices, so that this process knows only this server.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            QSKIP("needs PulseAudio (pulseaudio and pactl) to start a sound server of its own");
        QVERIFY(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_socket = m_runtime.path() + QStringLiteral("/pulse/native");
        m_soundServer.setProcessEnvironment(serverEnvironment());
        m_soundServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // No output of any kind: only the socket that clients reach it by.
        m_soundServer.start(QStringLiteral("pulseaudio"),
                            {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                             QStringLiteral("-n"), QStringLiteral("--load=module-native-protocol-unix")});
        QVERIFY(m_soundServer.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_socket), 10000);
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toLocal8Bit());
    }
    void cleanupTestCase() {
        if (m_soundServer.state() != QProcess::NotRunning) {
            m_soundServer.terminate();
            if (!m_soundServer.waitForFinished(5000))
                m_soundServer.kill();
        }
    }

    void outputConnectedLater() {
        peers::PeerServer server;
        QVERIFY(server.setStorePath(platform::Paths::bundleResource("QuranAyah.sqlite")));
        server.setAudioMinimumSeconds(0.3);
        server.setAudioSecondsPerLetter(0);
        QVERIFY(server.listen());
        const QUrl verse(server.baseUrl().toString() + QStringLiteral("/data/test/001001.mp3"));

        QVERIFY(!AudioPlayer::hasAudioOutput());
        {
            AudioPlayer refused(verse);
            refused.play();
            QCOMPARE(refused.status(), AudioPlayer::Status::Failed);
            QCOMPARE(refused.errorString(), AudioPlayer::noAudioOutputError());
        }
        QVERIFY(server.requests().isEmpty());

        QProcess load;
        load.setProcessEnvironment(serverEnvironment());
        load.start(QStringLiteral("pactl"),
                   {QStringLiteral("load-module"), QStringLiteral("module-null-sink")});
        QVERIFY(load.waitForFinished(10000));
        QCOMPARE(load.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(AudioPlayer::hasAudioOutput(), 10000);

        AudioPlayer player(verse);
        QSignalSpy ended(&player, &AudioPlayer::didPlayToEndTime);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 15000);
        QCOMPARE(player.status(), AudioPlayer::Status::ReadyToPlay);
        QCOMPARE(server.requests().size(), 1);
    }
};

QTEST_MAIN(AudioDeviceLaterTest)
#include "tst_audiodevicelater.moc"
