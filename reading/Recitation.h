// The recitation of a reader: the one place that makes, wires, pauses and frees the audio player
// of a verse. It owns the player, the verse being recited (surah and number), single play with
// its repeat count, continuous play, the now-playing information where the reader asks for it,
// the check for an audio output (with its alert) and the player's status. It has no widgets and
// does not know pages or chunks: it says when a verse starts, loads, fails and ends, and asks the
// reader for the verse that follows (needsNext), since the page reader turns pages and the
// verse-run readers move chunks.
#pragma once

#include "platform/AudioPlayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class Recitation : public QObject {
    Q_OBJECT
public:
    // The alert for a missing audio output is shown over the parent when it is a widget.
    explicit Recitation(QObject *parent = nullptr);
    ~Recitation() override;

    // ---- the player and the verse
    // The player of the verse last started; none before the first or after stop().
    platform::AudioPlayer *player() const { return m_player; }
    // A player asked to play: loading or playing.
    bool isPlaying() const;
    // A player whose stream has neither started nor failed yet.
    bool isLoading() const;
    // A player that has not played to its end (loading, playing, paused or failed).
    bool isUnfinished() const;
    // The verse being recited; 0 and 0 when none (before the first, after stop() or a failure).
    int surah() const { return m_surah; }
    int verse() const { return m_verse; }

    // ---- how a verse goes on when it ends
    // Continuous play: each verse that ends asks for the next one.
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }
    // Single play: the verse plays this many times, then asks for what follows.
    int repeatTimes() const { return m_repeatTimes; }
    void setRepeatTimes(int times);
    // The times the verse has played so far in single play; back to 0 once they are used up.
    int currentRepeatedTime() const { return m_currentRepeatedTime; }
    // The repeat count steps 1, 2, 3 and round again; gives the new count.
    int cycleRepeatTimes();
    // How a verse is started again for a repeat: by default the recitation plays it again
    // itself; a reader that covers its page or checks the connection at every start gives its
    // own start here.
    void setRepeatStart(std::function<void()> start) { m_repeatStart = std::move(start); }

    // ---- now playing
    // The lock screen (the desktop's media controls) names each verse started.
    void setShowsNowPlaying(bool shows) { m_showsNowPlaying = shows; }

    // ---- starting, pausing, stopping
    // Whether there is an audio output now; otherwise the alert says so and nothing may start.
    bool outputAvailable();
    // The previous player stops and a new one plays the address for this verse.
    void start(int surah, int verse, const QUrl &address);
    // start() when there is an audio output; false (after the alert) when there is none.
    bool play(int surah, int verse, const QUrl &address);
    void pause();
    // The player stops and is freed; nothing is being recited and nothing more is said.
    void stop();

signals:
    void verseStarted(int surah, int verse);
    // The verse's stream has loaded and plays.
    void readyToPlay(int surah, int verse);
    // The verse will not play (no stream, no answer in time); it is no longer being recited.
    void failed(int surah, int verse, const QString &error);
    // Continuous play, or single play with its repeats used up, at the end of this verse: the
    // reader decides which verse follows, if any.
    void needsNext(int surah, int verse);
    // The verse played to its end; said after what follows it has been started.
    void verseEnded(int surah, int verse);

private:
    void playerStatusChanged(platform::AudioPlayer::Status status);
    void playerEnded();
    void showNowPlaying() const;

    QPointer<platform::AudioPlayer> m_player;
    QUrl m_address;
    int m_surah = 0;
    int m_verse = 0;
    bool m_continuous = false;
    int m_repeatTimes = 1;
    int m_currentRepeatedTime = 0;
    bool m_showsNowPlaying = false;
    std::function<void()> m_repeatStart;
};
