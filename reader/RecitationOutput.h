#pragma once

class QWidget;

// Recitation needs somewhere to play: a machine without an audio output (no sound server,
// nothing plugged in) gets an alert, and the screen starts nothing.
namespace recitationoutput {

// True when an audio output is there now; otherwise shows the alert over parent. Asked at every
// start, so a device connected later is used without a restart.
bool available(QWidget *parent);

} // namespace recitationoutput
