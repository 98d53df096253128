/*
 * Offers the application as an MPRIS media player on the D-Bus session bus and turns incoming
 * player commands, or media keys, into remoteControlReceived signals. The constructor exports an
 * MprisRoot and an MprisPlayer adaptor on a helper object at the standard path, then claims a
 * service name. When isOnBus() is false it watches the application's key presses instead.
 * setNowPlayingInfo keeps the current track, which the player adaptor reads back for its Metadata
 * and PlaybackStatus properties. On the bus it also announces those properties with a
 * PropertiesChanged signal. Bus commands and media keys both end in deliver(), so listeners see
 * one kind of event whichever path it came by.
 */
#include "platform/NowPlaying.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QKeyEvent>

namespace platform {

namespace {
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kServicePrefix = QStringLiteral("org.mpris.MediaPlayer2.quran");
} // namespace

// org.mpris.MediaPlayer2: who we are.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    explicit MprisRoot(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Quran"); }
    QStringList none() const { return {}; }
public slots:
    void Raise() {}
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the commands and the track shown.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Rate READ one)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(double Volume READ one)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ yes)
    Q_PROPERTY(bool CanGoPrevious READ yes)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    MprisPlayer(QObject *parent, NowPlaying *owner) : QDBusAbstractAdaptor(parent), m_owner(owner) {}

    QString playbackStatus() const {
        // The status is derived only from whether any info is set. An info equal to a
        // default-constructed one reads as Stopped, anything else as Playing, and Paused is never
        // reported.
        return m_owner->nowPlayingInfo() == NowPlayingInfo() ? QStringLiteral("Stopped")
                                                             : QStringLiteral("Playing");
    }
    QVariantMap metadata() const {
        const NowPlayingInfo info = m_owner->nowPlayingInfo();
        QVariantMap map;
        // There is only ever one track, so its id is a fixed object path.
        map.insert(QStringLiteral("mpris:trackid"),
                   QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/track"))));
        map.insert(QStringLiteral("xesam:title"), info.title);
        map.insert(QStringLiteral("xesam:album"), info.albumTitle);
        // xesam:artist is a list of strings in MPRIS, hence the single-element list.
        map.insert(QStringLiteral("xesam:artist"), QStringList{info.artist});
        return map;
    }
    double one() const { return 1.0; }
    qlonglong position() const { return 0; }
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    void Play() { send(RemoteControlEvent::Play); }
    void Pause() { send(RemoteControlEvent::Pause); }
    void Stop() { send(RemoteControlEvent::Stop); }
    void PlayPause() { send(RemoteControlEvent::TogglePlayPause); }
    void Next() { send(RemoteControlEvent::NextTrack); }
    void Previous() { send(RemoteControlEvent::PreviousTrack); }
    // These are accepted but do nothing, consistent with CanSeek reading false.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

private:
    void send(int subtype) {
        RemoteControlEvent event;
        event.subtype = subtype;
        m_owner->deliver(event);
    }
    NowPlaying *m_owner;
};

NowPlaying *NowPlaying::shared() {
    // Created once, on first call, on the session bus. It is parented to the application, so it is
    // deleted with it; before an application exists it has no parent.
    static NowPlaying *instance = new NowPlaying(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return instance;
}

NowPlaying::NowPlaying(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus) {
    // Registered so the event type can travel through queued signal connections.
    qRegisterMetaType<RemoteControlEvent>();
    if (m_bus.isConnected()) {
        // The adaptors hang off a separate helper object, so that exporting with ExportAdaptors
        // publishes only the two MPRIS interfaces and none of NowPlaying's own slots or
        // properties.
        m_root = new QObject(this);
        new MprisRoot(m_root);
        m_player = new MprisPlayer(m_root, this);
        // A second copy of the application takes a name of its own, as the protocol allows.
        QString service = kServicePrefix;
        // If another copy already holds the name, a suffix with this process's id is added, for
        // example pid 4242 gives the prefix followed by ".instance4242".
        if (m_bus.interface() && m_bus.interface()->isServiceRegistered(service))
            service += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        // Both steps must succeed. Otherwise the object is unregistered again, m_service stays
        // unset, and the error is logged.
        if (m_bus.registerObject(kObjectPath, m_root, QDBusConnection::ExportAdaptors) &&
            m_bus.registerService(service)) {
            m_service = service;
        } else {
            log(QStringLiteral("The media controls could not be offered on D-Bus: %1")
                    .arg(m_bus.lastError().message()));
            m_bus.unregisterObject(kObjectPath);
        }
    }
    // The key filter serves only as the path when the bus did not take the player; it is installed
    // only if an application object exists.
    if (!isOnBus() && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

NowPlaying::~NowPlaying() {
    if (isOnBus()) {
        m_bus.unregisterService(m_service);
        m_bus.unregisterObject(kObjectPath);
    }
}

void NowPlaying::setNowPlayingInfo(const NowPlayingInfo &info) {
    // Unchanged info returns before anything is stored or sent, so repeated calls emit no signal.
    if (info == m_info)
        return;
    m_info = info;
    if (!isOnBus())
        return;
    // The standard properties signal carries three arguments: the interface name, a map of changed
    // properties with their new values, and an empty list of invalidated ones.
    QDBusMessage changed = QDBusMessage::createSignal(
        kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    changed << kPlayerInterface
            << QVariantMap{{QStringLiteral("Metadata"), m_player->metadata()},
                           {QStringLiteral("PlaybackStatus"), m_player->playbackStatus()}}
            << QStringList();
    m_bus.send(changed);
}

void NowPlaying::deliver(const RemoteControlEvent &event) {
    emit remoteControlReceived(event);
}

bool NowPlaying::eventFilter(QObject *watched, QEvent *event) {
    // Anything other than a key press passes through untouched.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    int subtype = RemoteControlEvent::None;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_MediaPlay:
        subtype = RemoteControlEvent::Play;
        break;
    case Qt::Key_MediaPause:
        subtype = RemoteControlEvent::Pause;
        break;
    case Qt::Key_MediaStop:
        subtype = RemoteControlEvent::Stop;
        break;
    case Qt::Key_MediaTogglePlayPause:
        subtype = RemoteControlEvent::TogglePlayPause;
        break;
    case Qt::Key_MediaNext:
        subtype = RemoteControlEvent::NextTrack;
        break;
    case Qt::Key_MediaPrevious:
        subtype = RemoteControlEvent::PreviousTrack;
        break;
    default:
        // Keys other than the six media keys are left to the normal handling.
        return QObject::eventFilter(watched, event);
    }
    RemoteControlEvent remote;
    remote.subtype = subtype;
    deliver(remote);
    return true; // the key means nothing else, and must not reach the next widget as a second event
}

} // namespace platform

#include "NowPlaying.moc"
