#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QSlider;
class QWidget;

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

// A colour as a style sheet writes it, its alpha kept.
QString sheetColor(const QColor &color);

// Every control styled here carries the dynamic property "lookKind" with its kind ("filled",
// "outlined", "text", "headerBar", "back", "slider", "progress"), so that a check can tell
// the application's own controls from ones left with the desktop's look.
inline constexpr char kLookKindProperty[] = "lookKind";
QString lookKind(const QWidget *widget);

// The three kinds of buttons. Filled: the bar colour with light text, for the main action of a
// screen. Outlined: a gold outline on the ground, for the other actions. Text: a label that
// acts, for actions in bars and lists. Each is at least kTouchTarget square, rounded, darker
// while pressed, faded while disabled; a checkable one shows plainly when it is checked.
enum class ButtonKind { Filled, Outlined, Text };
void styleButton(QAbstractButton *button, ButtonKind kind, Scheme scheme = Scheme::Day);
// The style sheet styleButton gives, for a screen that adds a rule of its own to it.
QString buttonSheet(ButtonKind kind, Scheme scheme = Scheme::Day);
inline constexpr char kButtonKindNames[3][9] = {"filled", "outlined", "text"};

// A button that is a picture alone (an arrow, a badge): flat, so that only its picture shows,
// at least kTouchTarget square; its lookKind is "image".
void styleImageButton(QAbstractButton *button);

// Grows a control to at least kTouchTarget either way, keeping any larger least size it has. A
// way in which its size hint reaches the target already and its size policy keeps it from
// shrinking is left to the hint, so that a layout never squeezes its text.
void keepTouchSize(QWidget *control);

// A header bar: kHeaderHeight tall in the bar colour, the title centred over the whole width in
// bold kTitleSize (elided when the controls leave it too little room), a back control with a
// chevron at the leading edge and the actions at the trailing edge, each kTouchTarget square at
// least. The bar keeps its own layout for the back control and the actions; the title is taken
// out of it and kept centred as the bar resizes. back and actions may be absent.
void styleHeaderBar(QWidget *bar, QLabel *title, QAbstractButton *back = nullptr,
                    const QList<QAbstractButton *> &actions = {}, Scheme scheme = Scheme::Day);

// A slider: a thin track, the accent up to the knob and a hairline after it, a round gold knob
// of 28 px, the whole control kTouchTarget tall. platform::Slider takes the day look by itself.
void styleSlider(QSlider *slider, Scheme scheme = Scheme::Day);

// A progress bar: a rounded hairline track filled with the accent.
void styleProgressBar(QProgressBar *bar, Scheme scheme = Scheme::Day);

// Application-wide rules, set once at start-up: scroll bars are thin indicators laid over the
// content while it moves, never the desktop's bars beside it.
void applyApplicationLook();

} // namespace platform::look
