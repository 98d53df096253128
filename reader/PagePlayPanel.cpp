// The page reader's recitation panel: its painting for the look and the player's state, and
// its buttons and the headset's commands turned into the reader's (see PagePlayPanel.h).

#include "reader/PagePlayPanel.h"

#include "platform/Image.h"
#include "platform/NowPlaying.h"
#include "platform/Preferences.h"
#include "platform/ViewStyle.h"
#include "reader/PageMenus.h"
#include "reader/PagePanels.h"
#include "reader/ReadControllerTarvel.h"

using platform::Preferences;

// The audio panel while it is built, else null; the painting steps check it, so that state kept
// while it is null is drawn later by dress.
PageAudioPanel *PagePlayPanel::panel() const {
    return m_reader.m_menus->builtAudioPanel();
}

// Wires the play buttons to the reader's audio action and the option buttons to its recite-option
// action, then replays onto the new panel the label colours and repeat count kept while it did not
// exist, and paints the play state.
void PagePlayPanel::dress(PageAudioPanel *panel) {
    for (QAbstractButton *button :
         {panel->backPlayBtn_outlet, panel->playStopBtn_outlet, panel->nextPlayBtn_outlet})
        m_reader.wire(button, &ReadControllerTarvel::audioBtnsAction_outlet);
    for (QAbstractButton *button :
         {panel->repeatBtn_outlet, panel->continuousBtn_outlet, panel->reciterBtn_outlet})
        m_reader.wire(button, &ReadControllerTarvel::reciteOption_Action);
    // A label of 0 means no mode was chosen yet, so the built colours stay; otherwise the other
    // tag is drawn white, e.g. 102 chosen gives 102 black and 101 white.
    if (m_recitationLabel != 0)
        PageMenus::colorTaggedLabels(panel, m_recitationLabel, m_recitationLabel == 101 ? 102 : 101);
    if (!m_repeatCountText.isNull())
        panel->repeatCountLil_outlet->setText(m_repeatCountText);
    paint();
}

// The player counts as playing only when it exists and its rate is exactly 1; the look and pause
// state are kept so that paint, now or once the panel is built, draws them.
void PagePlayPanel::refresh(ClearPlaying clear) {
    const bool day = m_reader.isDayLook();
    const platform::AudioPlayer *player = m_reader.m_recitation->player();
    const bool playing = player && player->rate() == 1;
    m_playPanelLook = day ? 1 : 0;
    m_showsPause = playing;
    paint();
    // The reader's playing flag is cleared only when nothing plays and the requested look matches
    // the current one; remoteControl asks for InNightLook, so in the day look a stopped player
    // leaves the flag as it was.
    if (!playing &&
        ((clear == ClearPlaying::InDayLook && day) || (clear == ClearPlaying::InNightLook && !day)))
        m_reader.isAudioPlaying = false;
}

// The flag is kept even with no panel, so a later paint shows pause; the image follows the current
// look rather than the one kept at the last refresh.
void PagePlayPanel::showPauseImage() {
    m_showsPause = true;
    if (PageAudioPanel *shown = panel())
        platform::Image::setButtonImage(shown->playStopBtn_outlet, m_reader.isDayLook()
                                                                       ? QStringLiteral("pause_white.png")
                                                                       : QStringLiteral("pause.png"));
}

// The play panel as last refreshed: a panel not built yet is drawn so when it is.
void PagePlayPanel::paint() {
    PageAudioPanel *shown = panel();
    // A look of -1 means refresh has never run, so the buttons keep their built images.
    if (!shown || m_playPanelLook < 0)
        return;
    // Day draws the white images on black, night the plain ones on white.
    const bool day = m_playPanelLook == 1;
    platform::Image::setButtonImage(
        shown->playStopBtn_outlet,
        m_showsPause ? (day ? QStringLiteral("pause_white.png") : QStringLiteral("pause.png"))
                     : (day ? QStringLiteral("play_white.png") : QStringLiteral("play.png")));
    platform::Image::setButtonImage(shown->nextPlayBtn_outlet, day ? QStringLiteral("forward_white.png")
                                                                   : QStringLiteral("forward.png"));
    platform::Image::setButtonImage(shown->backPlayBtn_outlet, day ? QStringLiteral("backward_white.png")
                                                                   : QStringLiteral("backward.png"));
    platform::setBackgroundColor(shown->playOptionsMainView_outlet, day ? Qt::black : Qt::white);
}

// The headset's next track is the next-verse button.
void PagePlayPanel::audioButton(int tag) {
    ReadControllerTarvel &r = m_reader;
    if (r.m_closed)
        return;
    switch (tag) {
    case 2:
        if (r.isPlayerPlaying()) {
            r.m_recitation->pause();
            r.isAudioPlaying = false;
        } else {
            r.playSelectedVerseOrTurn();
        }
        refresh(ClearPlaying::Never);
        break;
    case 1:
        // Within the page the previous verse plays; on the first verse, from page 2 on, the page
        // turns back and its last verse plays.
        if (r.SelectedIndex >= 1) {
            r.SelectedIndex -= 1;
            r.PlayAudioOfArrayIndex(r.SelectedIndex);
            showPauseImage();
        } else if (r.pageNumber >= 2) {
            // The count is taken from page pageNumber - 1 before backwardTurn runs; e.g. 7 verses
            // there give SelectedIndex 6.
            const int previous = int(r.m_pageVerseTable->verses(r.pageNumber - 1).size());
            r.backwardTurn();
            r.SelectedIndex = previous - 1;
            // A page without verses leaves nothing to start.
            if (r.SelectedIndex >= 0)
                r.PlayAudioOfArrayIndex(r.SelectedIndex);
            else
                r.SelectedIndex = 0;
        }
        break;
    case 3:
        // The index is advanced first and playSelectedVerseOrTurn works from the advanced value.
        r.SelectedIndex += 1;
        r.playSelectedVerseOrTurn();
        showPauseImage();
        break;
    default:
        break;
    }
}

void PagePlayPanel::reciteOption(int tag) {
    switch (tag) {
    case 1:
        chooseContinuous(false);
        // The cycled count's text is kept so that a panel built later shows it too.
        m_repeatCountText = QString::number(m_reader.m_recitation->cycleRepeatTimes());
        if (panel())
            panel()->repeatCountLil_outlet->setText(m_repeatCountText);
        break;
    case 2:
        chooseContinuous(true);
        break;
    default: {
        // The reciter choice covers the whole reader, raised above the other widgets after the
        // reader's subviews are removed.
        m_reader.RemoveAllSubviews();
        QWidget *choice = m_reader.m_menus->reciterPanel();
        choice->setGeometry(m_reader.rect());
        choice->show();
        choice->raise();
        break;
    }
    }
}

// Single or continuous play, stored, its label drawn black.
void PagePlayPanel::chooseContinuous(bool continuous) {
    m_reader.m_recitation->setContinuous(continuous);
    // Stored as the string 1 or 0, while chooseReciter writes an integer under a differently cased
    // key.
    Preferences::standard().setString(QStringLiteral("ReciteOption"),
                                      continuous ? QStringLiteral("1") : QStringLiteral("0"));
    m_recitationLabel = continuous ? 102 : 101;
    if (panel())
        PageMenus::colorTaggedLabels(panel(), m_recitationLabel, continuous ? 101 : 102);
}

void PagePlayPanel::chooseReciter(int tag) {
    Preferences::standard().setInteger(QStringLiteral("reciteOption"), tag);
    closeReciters();
}

void PagePlayPanel::closeReciters() {
    // Only a built reciter panel is hidden; with none built nothing happens.
    if (PageReciterPanel *reciters = m_reader.m_menus->builtReciterPanel())
        reciters->hide();
}

void PagePlayPanel::remoteControl(const platform::RemoteControlEvent &event) {
    ReadControllerTarvel &r = m_reader;
    // Events of any other type are ignored, and every handled command ends with a refresh.
    if (r.m_closed || event.type != platform::RemoteControlEvent::Type::RemoteControl)
        return;
    Recitation *recitation = r.m_recitation;
    switch (event.subtype) {
    case platform::RemoteControlEvent::Play:
        r.playSelectedVerseOrTurn();
        break;
    case platform::RemoteControlEvent::Pause:
        // Before the first verse there is nothing to pause.
        if (recitation->player()) {
            recitation->pause();
            r.isAudioPlaying = false;
        }
        break;
    case platform::RemoteControlEvent::TogglePlayPause:
        if (recitation->player()) {
            const bool wasPlaying = recitation->isPlaying();
            recitation->pause();
            if (!wasPlaying)
                r.isAudioPlaying = false;
        }
        break;
    case platform::RemoteControlEvent::NextTrack:
        audioButton(3);
        break;
    case platform::RemoteControlEvent::PreviousTrack:
        // Unlike the previous button, the headset's previous track never turns back a page: on the
        // first verse it does nothing.
        if (r.SelectedIndex >= 1) {
            r.SelectedIndex -= 1;
            r.PlayAudioOfArrayIndex(r.SelectedIndex);
            showPauseImage();
        }
        break;
    default:
        break;
    }
    refresh(ClearPlaying::InNightLook);
}
