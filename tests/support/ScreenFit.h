#pragma once

// Whether a screen fits its window: nothing shown reaches past the window's edge, nothing in a
// list reaches past the list's sides, and every text shown is shown whole.
#include <QStringList>

class QAbstractScrollArea;
class QWidget;

namespace testsupport {

// The scroll area whose content the widget is part of, if any.
QAbstractScrollArea *scrolledBy(const QWidget *widget);

// Every shown widget of the screen that reaches into the window but not wholly: cut off at an
// edge, each described. Inside a list only across matters: its content moves up and down under
// its viewport.
QStringList cutOff(QWidget *screen);

// Every shown label and button inside scope (scope included) whose text, measured with the
// widget's own font, does not fit the room it is drawn in: its rectangle less margins, padding
// and icon, and the part of it its parents leave in sight (inside a list a finger scrolls, only
// across), unless another widget is drawn over it. Up and down the text needs its glyphs' room;
// a word-wrapped label counts by its wrapped height; a text elided on purpose (it holds an
// ellipsis) fits. A button cut by what holds it counts whatever its text. A small read-only text
// box counts too: it shows its whole text, unless it is a reading area at least a third of the
// window tall that scrolls the rest. Each described with the room it has and the room it needs.
QStringList textCut(QWidget *scope);

} // namespace testsupport
