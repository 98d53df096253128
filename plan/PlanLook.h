#pragma once

// How the plan screens dress their bars and buttons, in the application's look. Small and
// local, so that it gives way to the platform's own kinds of bars and buttons once they exist.
#include <QString>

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
// A choice between a few (tabs, units): a finger's size, the chosen one filled with the accent.
QString segmentSheet(bool chosen);
// The accent on a hairline, rounded.
void styleProgressBar(QProgressBar *bar, int thickness);
// A screen's ground and the surface of its panels, as style sheet rules.
QString groundSheet(const QString &screen);
// Never smaller than a finger.
void keepTouchSize(QWidget *control);

} // namespace plan::look
