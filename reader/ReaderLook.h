#pragma once

#include "platform/Look.h"

#include <QString>

class QAbstractButton;
class QListWidget;
class QSlider;
class QWidget;

// The readers' controls in the application's look: button kinds, sliders, panels and lists,
// each in the day or night variant. Kept in one place so that the readers' bars, panels and
// tables all change together when the look does.
namespace readerlook {

using platform::look::Scheme;

// Filled: the main action of a panel. Outlined: a second action, or the choice not taken.
// Text: a quiet action on a bar, such as Back.
enum class ButtonKind { Filled, Outlined, Text };
// What a button is drawn over: the green bar, or a panel's surface.
enum class Ground { Bar, Surface };

Scheme scheme(bool day);

QString buttonSheet(ButtonKind kind, Ground ground, Scheme scheme);
void styleButton(QAbstractButton *button, ButtonKind kind, Ground ground, Scheme scheme);

// One of two or more buttons that choose one setting: the chosen one filled, the others outlined;
// with tickRoom its label keeps clear of a tick laid at its leading edge.
void styleSegment(QAbstractButton *button, bool chosen, Scheme scheme, bool tickRoom = true);

// A slider's track and round knob, tall enough to be taken by a finger.
QString sliderSheet(Ground ground, Scheme scheme);
void styleSlider(QSlider *slider, Ground ground, Scheme scheme);

// A bar across the screen in the bar colour (the widget must have an object name).
void styleBar(QWidget *bar, Scheme scheme);
// A panel floating over the text: the surface colour, rounded, edged by a hairline.
void stylePanel(QWidget *panel, Scheme scheme);

// A list of one-line rows in the look's ground, ink and hairlines, with tall rows and the
// chosen row in the accent colour.
void styleList(QListWidget *list, Scheme scheme);

} // namespace readerlook
