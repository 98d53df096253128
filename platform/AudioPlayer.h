#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QThread;

namespace platform {

class AudioWorker;

// Streams one audio address, the way a phone's player item does: it starts loading at once,
// says when it is ready or has failed, plays and pauses, and says when it played to the end.
//
// The media player lives on a thread of its own, because opening a stream blocks the caller
// until the server answers (with Qt's ffmpeg backend); the screens never wait for a server.
// A stream that is not ready within readyTimeout() counts as failed.
//
// Without an audio output device (no sound server, nothing plugged in) a player refuses: it
// asks the server for nothing and fails with noAudioOutputError(), since Qt's media backend
// would crash playing into no device. Screens ask hasAudioOutput() first to say so themselves.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
    Q_ENUM(Status)

    explicit AudioPlayer(const QUrl &url, QObject *parent = nullptr);
    // Stops playing; the stream is closed in the background.
    ~AudioPlayer() override;

    QUrl url() const { return m_url; }
    Status status() const { return m_status; }
    QString errorString() const { return m_error; }
    // 1 while playing (or asked to play and loading), 0 when paused, failed or at the end.
    double rate() const { return m_rate; }
    bool hasEnded() const { return m_ended; }

    void play();
    void pause();

    // Whether there is an audio output device now. Asked afresh every time, so that a device
    // that appears later is used; main thread only, where the media backend's device list lives.
    static bool hasAudioOutput();
    static QString noAudioOutputError();

    static void setReadyTimeout(int ms); // 30 s unless a test shortens it
    static int readyTimeout();
    // Streams still being opened or closed in the background (tests wait for none).
    static int backgroundStreams();

signals:
    void statusChanged(platform::AudioPlayer::Status status);
    void didPlayToEndTime();

private slots:
    void workerReady();
    void workerFailed(const QString &error);
    void workerEnded();

private:
    void fail(const QString &error);
    void releaseWorker();

    QUrl m_url;
    QPointer<AudioWorker> m_worker;
    Status m_status = Status::Unknown;
    QString m_error;
    double m_rate = 0;
    bool m_ended = false;
};

} // namespace platform
