#pragma once

// Whether a screen fits its window: nothing shown reaches past the window's edge, and nothing in
// a list reaches past the list's sides.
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

} // namespace testsupport
