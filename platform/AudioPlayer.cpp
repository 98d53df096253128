/*
 * Plays one stream through a QMediaPlayer that lives on a worker thread. AudioPlayer stays on the
 * caller's thread and reaches the worker only through queued calls and signals. Its constructor
 * either fails at once when there is no output device, or starts a thread, moves an AudioWorker
 * onto it, queues open and arms a ready timeout. The worker's ready, failed and ended signals
 * become status changes. Failing or destruction detaches the worker and queues its shutDown, which
 * deletes it and quits the thread; the thread's finished handler then lowers the stream count and
 * deletes the thread. Once a player has Failed, it stays Failed.
 */
#include "platform/AudioPlayer.h"

#include "platform/Log.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace platform {

namespace {
// Milliseconds a player may stay Unknown before it counts as failed.
int g_readyTimeoutMs = 30000;
// Raised when a stream thread starts and lowered when it finishes.
std::atomic<int> g_backgroundStreams{0};
} // namespace

// The media player and its output, on the thread the player made for them.
class AudioWorker : public QObject {
    Q_OBJECT
public:
    explicit AudioWorker(const QUrl &url) : m_url(url) {}

    // The player and output are created here, on the worker's thread, as children of the worker,
    // so they are deleted with it in shutDown.
    void open() {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        // The device may have gone since the player checked: playing into none crashes.
        if (m_output->device().isNull()) {
            reportFailure(AudioPlayer::noAudioOutputError());
            return;
        }
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &AudioWorker::onStatus);
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error error, const QString &text) {
                    if (error != QMediaPlayer::NoError)
                        reportFailure(text.isEmpty() ? QStringLiteral("the stream could not be played")
                                                     : text);
                });
        // Blocks this thread until the server answers or the connection ends.
        m_player->setSource(m_url);
        if (m_wantsPlay && !m_failed)
            m_player->play();
    }
    void play() {
        m_wantsPlay = true;
        if (m_player && !m_failed)
            m_player->play();
    }
    void pause() {
        m_wantsPlay = false;
        if (m_player)
            m_player->pause();
    }
    // Ends the worker and its thread.
    void shutDown() {
        if (m_player)
            m_player->stop();
        QThread *thread = QThread::currentThread();
        delete this;
        thread->quit();
    }

signals:
    void ready();
    void failed(const QString &error);
    void ended();

private:
    // Loaded and buffering both count as ready. At the end of the media, ready is reported first
    // in case it never was, then ended is emitted.
    void onStatus(QMediaPlayer::MediaStatus status) {
        if (m_failed)
            return;
        switch (status) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            reportReady();
            break;
        case QMediaPlayer::EndOfMedia:
            reportReady();
            emit ended();
            break;
        case QMediaPlayer::InvalidMedia:
            reportFailure(QStringLiteral("the stream is not playable audio"));
            break;
        default:
            break;
        }
    }
    // Reports ready only once; repeated buffering statuses are ignored.
    void reportReady() {
        if (m_ready)
            return;
        m_ready = true;
        emit ready();
    }
    // Only the first failure is emitted; later errors are dropped.
    void reportFailure(const QString &error) {
        if (m_failed)
            return;
        m_failed = true;
        emit failed(error);
    }

    QUrl m_url;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    bool m_wantsPlay = false;
    bool m_ready = false;
    bool m_failed = false;
};

// The queued emit lets the creator connect to statusChanged after construction and still hear the
// refusal.
AudioPlayer::AudioPlayer(const QUrl &url, QObject *parent) : QObject(parent), m_url(url) {
    if (!hasAudioOutput()) {
        m_status = Status::Failed;
        m_error = noAudioOutputError();
        log(QStringLiteral("Playing %1 refused: %2").arg(logValue(m_url.toString()), m_error));
        // Said once the caller has had the chance to listen.
        QMetaObject::invokeMethod(
            this, [this] { emit statusChanged(m_status); }, Qt::QueuedConnection);
        return;
    }
    // The thread has no parent; the finished handler deletes it.
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("audio stream"));
    auto *worker = new AudioWorker(url);
    worker->moveToThread(thread);
    connect(worker, &AudioWorker::ready, this, &AudioPlayer::workerReady);
    connect(worker, &AudioWorker::failed, this, &AudioPlayer::workerFailed);
    connect(worker, &AudioWorker::ended, this, &AudioPlayer::workerEnded);
    ++g_backgroundStreams;
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        --g_backgroundStreams;
        thread->deleteLater();
    });
    thread->start();
    m_worker = worker;
    // Queued, so open runs on the worker thread, and the blocking setSource never holds up the
    // caller.
    QMetaObject::invokeMethod(worker, &AudioWorker::open, Qt::QueuedConnection);

    // The player is the timer's context, so a destroyed player is never failed. Only a stream
    // still Unknown is failed; for example, 30000 ms reads as "30 s".
    QTimer::singleShot(g_readyTimeoutMs, this, [this] {
        if (m_status == Status::Unknown)
            fail(QStringLiteral("the stream was not ready within %1 s").arg(g_readyTimeoutMs / 1000.0));
    });
}

AudioPlayer::~AudioPlayer() {
    releaseWorker();
}

// m_worker is cleared first, so a second call does nothing. The disconnect keeps late worker
// signals from reaching this object.
void AudioPlayer::releaseWorker() {
    AudioWorker *worker = m_worker;
    m_worker = nullptr;
    if (!worker)
        return;
    disconnect(worker, nullptr, this, nullptr);
    // Runs once the worker's thread is free again (a stream still opening holds it).
    QMetaObject::invokeMethod(worker, &AudioWorker::shutDown, Qt::QueuedConnection);
}

// The rate becomes 1 at once, even while the stream is still loading.
void AudioPlayer::play() {
    if (m_status == Status::Failed || !m_worker)
        return;
    m_rate = 1;
    m_ended = false;
    QMetaObject::invokeMethod(m_worker, &AudioWorker::play, Qt::QueuedConnection);
}

void AudioPlayer::pause() {
    m_rate = 0;
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, &AudioWorker::pause, Qt::QueuedConnection);
}

// Only the first readiness counts, and readiness after a failure is ignored.
void AudioPlayer::workerReady() {
    if (m_status != Status::Unknown)
        return;
    m_status = Status::ReadyToPlay;
    emit statusChanged(m_status);
}

void AudioPlayer::workerFailed(const QString &error) {
    fail(error);
}

void AudioPlayer::workerEnded() {
    if (m_status == Status::Failed)
        return;
    m_rate = 0;
    m_ended = true;
    emit didPlayToEndTime();
}

// Repeated failures do nothing. The worker is released before statusChanged is emitted, so
// handlers already see the player detached.
void AudioPlayer::fail(const QString &error) {
    if (m_status == Status::Failed)
        return;
    m_status = Status::Failed;
    m_error = error;
    m_rate = 0;
    log(QStringLiteral("Playing %1 failed: %2").arg(logValue(m_url.toString()), logValue(error)));
    releaseWorker();
    emit statusChanged(m_status);
}

bool AudioPlayer::hasAudioOutput() {
    // The device query must run on the main thread.
    Q_ASSERT(!QCoreApplication::instance() ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QString AudioPlayer::noAudioOutputError() {
    return QStringLiteral("no audio output device");
}

// Negative values become 0; with 0, a stream not ready by the event loop's next pass fails.
void AudioPlayer::setReadyTimeout(int ms) {
    g_readyTimeoutMs = qMax(0, ms);
}
int AudioPlayer::readyTimeout() {
    return g_readyTimeoutMs;
}
int AudioPlayer::backgroundStreams() {
    return g_backgroundStreams.load();
}

} // namespace platform

#include "AudioPlayer.moc"
