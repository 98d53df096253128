#pragma once

#include <QDBusConnection>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace platform {

// A control event from outside the window: the lock screen, a headset, the desktop's media
// controls or the keyboard's media keys.
struct RemoteControlEvent {
    enum class Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    enum Subtype {
        None = 0,
        Play = 100,
        Pause = 101,
        Stop = 102,
        TogglePlayPause = 103,
        NextTrack = 104,
        PreviousTrack = 105,
    };
    Type type = Type::RemoteControl;
    int subtype = None;
};

// What the lock screen (here: the desktop's media controls) shows about the sound playing.
struct NowPlayingInfo {
    QString title;
    QString albumTitle;
    QString artist;
    bool operator==(const NowPlayingInfo &) const = default;
};

class MprisPlayer;

// The now-playing information and the remote commands. With a D-Bus session bus it is an
// MPRIS player (org.mpris.MediaPlayer2) whose Play, Pause, Stop, PlayPause, Next and Previous
// become remote-control events; without one, the keyboard's media keys do.
class NowPlaying : public QObject {
    Q_OBJECT
public:
    // The application's, on the session bus when there is one.
    static NowPlaying *shared();
    // On a given bus (tests use a private one; a disconnected bus means media keys).
    explicit NowPlaying(const QDBusConnection &bus, QObject *parent = nullptr);
    ~NowPlaying() override;

    void setNowPlayingInfo(const NowPlayingInfo &info);
    NowPlayingInfo nowPlayingInfo() const { return m_info; }

    bool isOnBus() const { return !m_service.isEmpty(); }
    QString serviceName() const { return m_service; }

    // Hands an event to whoever listens (the MPRIS methods and the media keys come here).
    void deliver(const RemoteControlEvent &event);

signals:
    void remoteControlReceived(const platform::RemoteControlEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDBusConnection m_bus;
    QString m_service;
    QObject *m_root = nullptr;
    MprisPlayer *m_player = nullptr;
    NowPlayingInfo m_info;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::RemoteControlEvent)
