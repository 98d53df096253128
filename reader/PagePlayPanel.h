#pragma once

// The page reader's recitation panel as the user works it: the play/pause, previous and next
// buttons painted for the look and the player's state (kept while the panel is not built, and
// painted onto it when it is), the single/continuous labels and the repeat count, the reciter
// choice, and the buttons and the headset's remote commands turned into the reader's commands to
// recite a verse or turn the page. The player itself is the reader's Recitation.

#include <QString>

class ReadControllerTarvel;
class PageAudioPanel;

namespace platform {
struct RemoteControlEvent;
}

class PagePlayPanel {
public:
    // Which refreshes also clear the reader's isAudioPlaying when nothing plays.
    enum class ClearPlaying { Never, InDayLook, InNightLook };

    explicit PagePlayPanel(ReadControllerTarvel &reader) : m_reader(reader) {}

    // Wires a panel just built and draws on it what was kept.
    void dress(PageAudioPanel *panel);
    void refresh(ClearPlaying clear);
    void showPauseImage();
    void paint();

    // The play panel's buttons by their tags: 1 previous, 2 play/pause, 3 next.
    void audioButton(int tag);
    // Repeat (1), continuous (2), or the reciter choice.
    void reciteOption(int tag);
    void chooseReciter(int tag);
    void closeReciters();
    void remoteControl(const platform::RemoteControlEvent &event);

private:
    PageAudioPanel *panel() const;
    void chooseContinuous(bool continuous);

    ReadControllerTarvel &m_reader;
    int m_recitationLabel = 0; // the recitation mode label drawn black: 101, 102, or 0 as built
    QString m_repeatCountText; // null until the repeat count is first shown
    int m_playPanelLook = -1;  // the play panel's look at its last refresh: 1 day, 0 night, -1 none
    bool m_showsPause = false; // the play/pause button shows the pause image
};
