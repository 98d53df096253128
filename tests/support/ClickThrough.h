#pragma once

// Driving screens the way a user does: clicks at a widget's visible centre and keys sent to the
// shown window, so that they land on whatever is really drawn there, never on the widget
// directly. A button covered by another widget, moved out of sight or made transparent to
// clicks cannot be reached this way, which is what these helpers are for.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QtTest>

class QAbstractScrollArea;
class QWidget;
namespace platform {
class Slider;
}

namespace testsupport {

// Shows the widget's window if it is not yet shown, and waits until it is exposed and active
// (keys go to the active window only).
bool waitForWindow(QWidget *widget);

// Waits until nothing moves in the widget's window any more: no animation of the window or of
// anything in it is running (screens sliding in, panels moving, items fading). Clicks during
// such moves are refused by the screens, so a user waits for them too.
bool waitForStillness(QWidget *widget, int timeoutMs = 5000);

// The widget's centre in the coordinates of its window.
QPoint centreInWindow(const QWidget *widget);
// The widget a click at that centre lands on (none when the centre is outside the window).
QWidget *widgetAtCentre(const QWidget *widget);
// Whether a click at the widget's centre reaches the widget itself or one of its children.
bool reachableAtCentre(const QWidget *widget);
// Class, object name and text of a widget, with its parents' names, for failure messages.
QString describe(const QWidget *widget);

// Clicks at the widget's centre through its window. Waits up to timeoutMs for the widget to be
// shown and reachable there (panels and screens still sliding in take no clicks), and returns
// an empty text once clicked, or why it could not be.
QString tap(QWidget *widget, int timeoutMs = 5000);
// Clicks the button showing that text (any button when text is empty) of the dialog that holds
// the application's input, such as an alert, once one is shown within timeoutMs.
QString tapDialogButton(const QString &text = {}, int timeoutMs = 5000);
// Clicks at a point of the window.
void tapAt(QWidget *window, QPoint pointInWindow);

// Drags a slider's handle to where it stands for the value (beyond the ends for the ends) and
// lets go, as a finger does.
void dragSlider(platform::Slider *slider, double value);

// Drags a finger across the window from one point to another (window coordinates) in even
// steps, msPerStep apart, and lifts it there: a few quick steps are a flick, slow ones a
// careful drag.
void dragAcross(QWidget *window, QPoint from, QPoint to, int steps = 8, int msPerStep = 16);
// Waits until a list's content rests: no drag under way and no glide or bounce after one.
bool waitForScrollRest(QAbstractScrollArea *list, int timeoutMs = 10000);

// Keys sent to the window, which hands them to its focused widget.
void typeText(QWidget *window, const QString &text);
void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Every visible, enabled button inside scope (scope included) that a user sees but that a click
// at its centre would not reach once the window is still, each described with what the click
// would land on instead. A button in a scroll area is first scrolled into view, as a user
// would; one lying wholly under an opaque widget drawn over it (a shown menu bar over the
// buttons it hides) is not seen, and not counted.
// checked, when given, receives the number of buttons seen and checked.
QStringList unreachableButtons(QWidget *scope, int *checked = nullptr);
// The visible, enabled buttons inside scope, for tests that want to count them.
int visibleButtonCount(QWidget *scope);

// Once the window is still, saves a picture of it into the folder named by QURAN_RENDER_DIR (or a folder
// "render" beside the test program) as name.png; returns the file written, or an empty text.
QString renderWindow(QWidget *widget, const QString &name);
// The same, with the alert shown over the window drawn where it stands (it is a window of its own).
QString renderWindowWithAlert(QWidget *widget, const QString &name);

} // namespace testsupport

// Clicks at the widget's centre, failing the test when nothing reaches it.
#define TAP_CENTRE(widget)                                                                                   \
    do {                                                                                                     \
        const QString tapProblem_ = testsupport::tap(widget);                                                \
        QVERIFY2(tapProblem_.isEmpty(), qPrintable(tapProblem_));                                            \
    } while (false)

// Fails the test when a visible, enabled button inside scope cannot be clicked at its centre.
#define VERIFY_BUTTONS_REACHABLE(scope)                                                                      \
    do {                                                                                                     \
        int checked_ = 0;                                                                                    \
        const QStringList unreachable_ = testsupport::unreachableButtons(scope, &checked_);                  \
        QVERIFY2(unreachable_.isEmpty(), qPrintable(unreachable_.join(QStringLiteral("\n"))));               \
        QVERIFY2(checked_ > 0, "no button is seen");                                                         \
    } while (false)
