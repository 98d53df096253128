// The now-playing information and remote commands: as an MPRIS player on a private session bus
// (its track shown, its methods turned into remote-control events), and through the keyboard's
// media keys where there is no bus.
#include "platform/NowPlaying.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using platform::NowPlaying;
using platform::RemoteControlEvent;

class NowPlayingTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    // This stays empty when no daemon could be started or it printed no address, and mprisPlayer
    // then skips.
    QString m_address;

    // Reads the first argument of each emitted signal as a RemoteControlEvent and keeps only its
    // subtype, in emission order, so whole sequences can be compared.
    static QList<int> subtypes(const QSignalSpy &spy) {
        QList<int> list;
        for (const QList<QVariant> &args : spy)
            list << args.first().value<RemoteControlEvent>().subtype;
        return list;
    }

private slots:
    void initTestCase() {
        // A bus of the test's own, so that no desktop sees the test's player.
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        // With no dbus-daemon on this machine, the address stays empty so the bus test skips
        // rather than fails.
        if (daemon.isEmpty())
            return;
        // --print-address makes the daemon write its bus address as a line on stdout, read just
        // below. --nofork keeps it as this process's child, so it can be terminated at the end.
        m_bus.start(daemon, {"--session", "--nofork", "--print-address"});
        // Waits up to ten seconds for that address line.
        if (m_bus.waitForStarted() && m_bus.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_bus.readLine().trimmed());
    }
    void cleanupTestCase() {
        // The daemon is terminated and given up to five seconds, so it does not outlive the test
        // run.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    void mprisPlayer() {
        if (m_address.isEmpty())
            QSKIP("no dbus-daemon here");
        // Two connections to the same private bus under different names: one carries the player
        // under test, the other plays the desktop client calling it.
        QDBusConnection ours = QDBusConnection::connectToBus(m_address, "player");
        QDBusConnection desktop = QDBusConnection::connectToBus(m_address, "desktop");
        QVERIFY(ours.isConnected() && desktop.isConnected());
        NowPlaying controls(ours);
        QVERIFY(controls.isOnBus());
        QCOMPARE(controls.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.quran"));
        QVERIFY(desktop.interface()->isServiceRegistered(controls.serviceName()));

        // Calls made as the desktop makes them; ours answers on this same thread meanwhile.
        auto call = [&](const QString &interface, const QString &method, const QVariantList &args = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                controls.serviceName(), "/org/mpris/MediaPlayer2", interface, method);
            message.setArguments(args);
            return desktop.call(message, QDBus::BlockWithGui);
        };
        QSignalSpy events(&controls, &NowPlaying::remoteControlReceived);
        // Each call must come back as a reply, not an error; the method name is printed for the
        // one that fails.
        for (const char *method : {"Play", "Pause", "Stop", "PlayPause", "Next", "Previous"})
            QVERIFY2(call("org.mpris.MediaPlayer2.Player", method).type() == QDBusMessage::ReplyMessage,
                     method);
        // Events are polled for since they arrive through the event loop, and each of the six
        // methods must yield exactly one, in call order, with these subtypes.
        QTRY_COMPARE(subtypes(events), (QList<int>{100, 101, 102, 103, 104, 105}));
        QCOMPARE(events.first().first().value<RemoteControlEvent>().type,
                 RemoteControlEvent::Type::RemoteControl);

        // The three fields come back as title, album and artist, checked below; the non-Latin text
        // must survive the bus unchanged.
        controls.setNowPlayingInfo({"{5}", "سورة البقرة", "القرآن الكريم"});
        const QString properties = "org.freedesktop.DBus.Properties";
        QDBusReply<QDBusVariant> metadata =
            call(properties, "Get", {"org.mpris.MediaPlayer2.Player", "Metadata"});
        QVERIFY2(metadata.isValid(), qPrintable(metadata.error().message()));
        // Metadata arrives as a variant wrapping a D-Bus map, so qdbus_cast is needed to turn it
        // into a QVariantMap.
        const QVariantMap map = qdbus_cast<QVariantMap>(metadata.value().variant());
        QCOMPARE(map.value("xesam:title").toString(), QStringLiteral("{5}"));
        QCOMPARE(map.value("xesam:album").toString(), QStringLiteral("سورة البقرة"));
        // The artist comes back as a list of strings, not a single string.
        QCOMPARE(map.value("xesam:artist").toStringList(), QStringList{"القرآن الكريم"});
        QDBusReply<QDBusVariant> identity = call(properties, "Get", {"org.mpris.MediaPlayer2", "Identity"});
        QCOMPARE(identity.value().variant().toString(), QStringLiteral("Quran"));

        // A second copy of the application takes a name of its own.
        QDBusConnection second = QDBusConnection::connectToBus(m_address, "second");
        // The first instance still holds the plain name on this bus, so this one has to register
        // under a name with an instance suffix.
        NowPlaying other(second);
        QVERIFY(other.isOnBus());
        QVERIFY(other.serviceName().startsWith("org.mpris.MediaPlayer2.quran.instance"));
    }

    void mediaKeysWithoutABus() {
        // A connection name that was never opened gives an unconnected bus, so the controls are
        // not on any bus here.
        NowPlaying controls(QDBusConnection("no bus"));
        QVERIFY(!controls.isOnBus());
        QSignalSpy events(&controls, &NowPlaying::remoteControlReceived);
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        for (Qt::Key key : {Qt::Key_MediaPlay, Qt::Key_MediaPause, Qt::Key_MediaStop,
                            Qt::Key_MediaTogglePlayPause, Qt::Key_MediaNext, Qt::Key_MediaPrevious}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // The keys are sent to the text field, not to the controls, yet each must still reach
            // them as an event.
            QApplication::sendEvent(&field, &press);
        }
        QTest::keyClick(&field, Qt::Key_A);
        // Compared at once, not polled, since sendEvent delivers synchronously.
        QCOMPARE(subtypes(events), (QList<int>{100, 101, 102, 103, 104, 105}));
        QCOMPARE(field.text(), QStringLiteral("a")); // other keys go where they always went
    }
};

QTEST_MAIN(NowPlayingTest)
#include "tst_nowplaying.moc"
