#pragma once

#include <QColor>
#include <QFont>

// The application's one look: the colours, type sizes and measures every screen draws with,
// in a day and a night variant. Screens take their colours from here, never their own.
namespace platform::look {

enum class Scheme { Day, Night };

struct Palette {
    QColor bar;          // header bars and the filled buttons
    QColor barText;      // titles and symbols on a bar
    QColor background;   // a screen's ground
    QColor surface;      // cards, panels and rows over the ground
    QColor ink;          // text on the ground and on surfaces
    QColor secondaryInk; // details, captions, placeholders
    QColor accent;       // what is chosen: a checked button, a slider's filled track, progress
    QColor gold;         // outlines, the slider's knob, hairlines that should show
    QColor pressed;      // a filled control under the finger
    QColor hairline;     // dividers between rows and alert buttons
    QColor dim;          // laid over the screen behind an alert or a sheet
};

const Palette &palette(Scheme scheme = Scheme::Day);

// Measures in device-independent pixels, as a phone's interface guidelines give them.
inline constexpr int kTouchTarget = 44; // the least height and width of anything a finger hits
inline constexpr int kHeaderHeight = 56;
inline constexpr int kRowHeight = 52; // a list row with one line of text
inline constexpr int kCornerRadius = 10;
inline constexpr int kMargin = 16;

// Type sizes in pixels.
inline constexpr int kTitleSize = 20;   // header titles
inline constexpr int kBodySize = 17;    // reading size of labels, rows, alert messages
inline constexpr int kButtonSize = 17;  // button labels
inline constexpr int kCaptionSize = 13; // details under a row's title

QFont font(int pixelSize, bool bold = false);

} // namespace platform::look
