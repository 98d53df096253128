#pragma once

// How the plan screens dress their bars and buttons: the platform's header bar and button kinds,
// with what only the plan screens need on top.
class QAbstractButton;
class QLabel;
class QProgressBar;
class QWidget;

namespace plan::look {

// A pushed screen's header: the green bar, the title centred on it, a back chevron at the
// leading edge; every control on it at least a finger's size.
void styleHeaderBar(QWidget *bar, QAbstractButton *back, QLabel *title);
// The main action of a screen: filled with the bar's green.
void styleFilledButton(QAbstractButton *button);
// A second action beside a main one: outlined.
void styleOutlinedButton(QAbstractButton *button);
// The accent on a hairline, rounded, as thick as asked.
void styleProgressBar(QProgressBar *bar, int thickness);
// Never smaller than a finger.
void keepTouchSize(QWidget *control);

} // namespace plan::look
