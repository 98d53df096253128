// The recitation of a reader: makes, wires, pauses and frees the verse's audio player, counts
// the repeats of single play, says where continuous play needs the next verse, names the verse
// on the lock screen where asked, and refuses to start without an audio output.
#include "reading/Recitation.h"

#include "platform/NowPlaying.h"
#include "reader/RecitationOutput.h"
#include "store/DataManagerHey.h"

#include <QWidget>

Recitation::Recitation(QObject *parent) : QObject(parent) {}

Recitation::~Recitation() {
    stop();
}

bool Recitation::isPlaying() const {
    return m_player && m_player->rate() != 0;
}

bool Recitation::isLoading() const {
    return m_player && m_player->status() == platform::AudioPlayer::Status::Unknown;
}

bool Recitation::isUnfinished() const {
    return m_player && !m_player->hasEnded();
}

void Recitation::setRepeatTimes(int times) {
    m_repeatTimes = qMax(1, times);
}

int Recitation::cycleRepeatTimes() {
    if (m_repeatTimes >= 3) {
        m_repeatTimes = 1;
        m_currentRepeatedTime = 0;
    } else {
        m_repeatTimes += 1;
    }
    return m_repeatTimes;
}

bool Recitation::outputAvailable() {
    return recitationoutput::available(qobject_cast<QWidget *>(parent()));
}

void Recitation::start(int surah, int verse, const QUrl &address) {
    // The previous player stops; it may be the one whose signal brought us here.
    if (m_player) {
        disconnect(m_player, nullptr, this, nullptr);
        m_player->pause();
        m_player->deleteLater();
    }
    m_surah = surah;
    m_verse = verse;
    m_address = address;
    m_player = new platform::AudioPlayer(address, this);
    connect(m_player, &platform::AudioPlayer::statusChanged, this, &Recitation::playerStatusChanged);
    connect(m_player, &platform::AudioPlayer::didPlayToEndTime, this, &Recitation::playerEnded);
    m_player->play();
    if (m_showsNowPlaying)
        showNowPlaying();
    emit verseStarted(surah, verse);
}

bool Recitation::play(int surah, int verse, const QUrl &address) {
    if (!outputAvailable())
        return false;
    start(surah, verse, address);
    return true;
}

void Recitation::pause() {
    if (m_player)
        m_player->pause();
}

void Recitation::stop() {
    m_surah = 0;
    m_verse = 0;
    if (!m_player)
        return;
    disconnect(m_player, nullptr, this, nullptr);
    m_player->pause();
    m_player->deleteLater();
    m_player = nullptr;
}

void Recitation::showNowPlaying() const {
    platform::NowPlaying::shared()->setNowPlayingInfo(
        {QStringLiteral("{%1}").arg(m_verse),
         QStringLiteral("سورة ") +
             DataManagerHey::DataManagerSharedInstance()->getSurahNameFromNUmber(QString::number(m_surah)),
         QStringLiteral("القرآن الكريم")});
}

void Recitation::playerStatusChanged(platform::AudioPlayer::Status status) {
    if (sender() != m_player)
        return;
    const int surah = m_surah;
    const int verse = m_verse;
    switch (status) {
    case platform::AudioPlayer::Status::ReadyToPlay:
        emit readyToPlay(surah, verse);
        break;
    case platform::AudioPlayer::Status::Failed:
        // The player stays, stopped, so that what it tried and why can still be read.
        m_surah = 0;
        m_verse = 0;
        emit failed(surah, verse, m_player->errorString());
        break;
    case platform::AudioPlayer::Status::Unknown:
        break;
    }
}

void Recitation::playerEnded() {
    if (sender() != m_player)
        return;
    const int surah = m_surah;
    const int verse = m_verse;
    if (m_continuous) {
        emit needsNext(surah, verse);
    } else if (++m_currentRepeatedTime < m_repeatTimes) {
        if (m_repeatStart)
            m_repeatStart();
        else
            play(surah, verse, m_address);
    } else {
        m_currentRepeatedTime = 0;
        emit needsNext(surah, verse);
    }
    emit verseEnded(surah, verse);
}
