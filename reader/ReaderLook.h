#pragma once

#include "platform/Look.h"

#include <QList>
#include <QString>

#include <utility>

class QAbstractButton;
class QListWidget;
class QWidget;

// The readers' controls in the application's look: button kinds, sliders, panels and lists,
// each in the day or night variant. Kept in one place so that the readers' bars, panels and
// tables all change together when the look does.
namespace readerlook {

using platform::look::Scheme;

// Filled: the main action of a panel. Outlined: a second action, or the choice not taken.
// Text: a quiet action on a bar, such as Back. On a panel's surface these are the platform's own
// kinds; on the readers' green bars they take the bar's light colour instead.
using platform::look::ButtonKind;
// What a button is drawn over: the green bar, or a panel's surface.
enum class Ground { Bar, Surface };

Scheme scheme(bool day);

// The readers' own measures in device-independent pixels, beside the application's (Look.h).
// Each of the page reader's menus, as its interface file draws it.
inline constexpr int kPageMenuHeight = 64;
// A verse-run reader's top bar at least, however short its titles.
inline constexpr int kBarLeastHeight = 60;
// Between a verse-run reader's menu, the panels over it, and the window's sides.
inline constexpr int kPanelGap = 8;
// Between a verse-run reader's list of contents and the bars above and below it.
inline constexpr int kContentsGap = 4;

void styleButton(QAbstractButton *button, ButtonKind kind, Ground ground, Scheme scheme);

// One of two or more buttons that choose one setting: the chosen one filled, the others outlined;
// with tickRoom its label keeps clear of a tick laid at its leading edge.
void styleSegment(QAbstractButton *button, bool chosen, Scheme scheme, bool tickRoom = true);

// A bar across the screen in the bar colour (the widget must have an object name).
void styleBar(QWidget *bar, Scheme scheme);
// The same bar with its buttons, each of the kind given, in the one sheet of the bar (the
// buttons need object names).
void styleBar(QWidget *bar, const QList<std::pair<QAbstractButton *, ButtonKind>> &buttons, Scheme scheme);
// A panel floating over the text: the surface colour, rounded, edged by a hairline.
void stylePanel(QWidget *panel, Scheme scheme);

// A list of one-line rows in the look's ground, ink and hairlines, with tall rows and the
// chosen row in the accent colour.
void styleList(QListWidget *list, Scheme scheme);

} // namespace readerlook
