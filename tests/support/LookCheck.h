#pragma once

// Checks of how controls look to a user: big enough for a finger and drawn in the application's
// look rather than the desktop's.
#include <QStringList>

class QWidget;

namespace testsupport {

// Whether the widget (a push button or a slider) draws exactly as a bare one of the platform's
// own of its class and size would: a control left in the desktop's look.
bool drawnAsDesktopControl(QWidget *widget);

// Every visible, enabled, not fully faded button and slider inside scope that is smaller than
// leastSize either way or still drawn in the desktop's look, each described.
QStringList faultyControls(QWidget *scope, int leastSize);

} // namespace testsupport
