#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QEvent;
class QMouseEvent;
class QScroller;
class QScrollArea;

namespace platform {

// A recogniser added to a view watches the mouse and one-finger touches on that view and on
// everything inside it, as a phone's gesture recogniser does; it never takes the input away
// from the widgets underneath. Sequences that start on a slider are left to the slider, and
// those that start on a widget keeping input to itself (Qt::WA_NoMousePropagation, as a busy
// overlay does) are not seen. The action is delivered on the next turn of the event loop, once
// the input event is done with.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    ~GestureRecognizer() override;

    // Starts watching the view (and becomes its child unless it has a parent already).
    void addToView(QWidget *view);
    QWidget *view() const { return m_view; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

protected:
    explicit GestureRecognizer(QObject *parent = nullptr);
    // One finger went down at start and came up at end (global positions).
    virtual void trackEnded(const QPointF &start, const QPointF &end) = 0;

private:
    friend class GestureFilter;
    void begin(const QPointF &global, bool touch);
    void move(const QPointF &global);
    void end(const QPointF &global);
    void cancel() { m_tracking = false; }

    QPointer<QWidget> m_view;
    bool m_enabled = true;
    bool m_tracking = false;
    bool m_touch = false;
    QPointF m_start;
    QPointF m_last;
};

// A quick straight move of one finger (or the mouse with its button held) in one direction.
class SwipeRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum class Direction { Right, Left, Up, Down };
    static constexpr int kMinimumDistance = 40; // pixels along the direction

    explicit SwipeRecognizer(Direction direction = Direction::Right, QObject *parent = nullptr);
    Direction direction() const { return m_direction; }
    void setDirection(Direction direction) { m_direction = direction; }

signals:
    void swiped(platform::SwipeRecognizer *recognizer);

protected:
    void trackEnded(const QPointF &start, const QPointF &end) override;

private:
    Direction m_direction;
};

// One tap: down and up again without moving away.
class TapRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    static constexpr int kMaximumMovement = 10; // pixels

    explicit TapRecognizer(QObject *parent = nullptr);

signals:
    void tapped(platform::TapRecognizer *recognizer);

protected:
    void trackEnded(const QPointF &start, const QPointF &end) override;
};

// A phone list's scrolling for a scroll area: a vertical drag of its content, by a finger or
// the mouse with its button held, moves the content and lets it glide on after the release
// (QScroller underneath); a press and release without moving away is a tap, reported with the
// place it landed. Every mouse event on the viewport (and on the widgets handed to watch) is
// the scroller's, so a drag never clicks, presses or selects what lies under it. A button inside
// the content gets its press only once the finger has come up again without moving away (as a
// phone's list holds back its content's touches): a drag that starts on a button scrolls and
// never presses it, and a tap on it presses and clicks it. A mostly sideways drag is left to the
// screen's swipes, and a press while the content glides only stops it. No scroll bar is shown.
class DragScroller : public QObject {
    Q_OBJECT
public:
    explicit DragScroller(QAbstractScrollArea *area);

    // Also follows the presses that reach this widget inside the viewport (a table's rows).
    void watch(QWidget *widget);
    QScroller *scroller() const;
    // A drag is under way or the content still glides after one.
    bool isMoving() const;
    // Ends a glide where it is, as a press would (for scrolls made by the program).
    void stop();

signals:
    // position: viewport coordinates of the press.
    void tapped(const QPoint &position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Track { None, Pressed, Dragging, Sideways };
    bool mouse(QMouseEvent *event);
    // Follows the widgets inside the viewport, those there now and those added later, for the
    // presses on buttons among them.
    void watchInside(QWidget *widget);
    bool buttonMouse(QWidget *button, QMouseEvent *event);
    // The press and release that a tap on a button held back, handed to the button now.
    void replayTap(QWidget *button, const QPointF &global);

    QAbstractScrollArea *m_area;
    QPointer<QWidget> m_heldButton; // the button a held-back press landed on
    bool m_replaying = false;
    Track m_track = Track::None;
    bool m_mayTap = false;
    QPointF m_from;        // global position of the press
    ulong m_pressedAt = 0; // its timestamp
};

// Puts a screen's content, in its place in the screen's layout, inside a scroll area of no
// frame, bars or ground of its own, so that a window shorter than the content lets it scroll
// instead of holding the window at the content's height. The content still fills the area when
// there is room. Give the content its palette first: a style sheet's polish in the new place
// keeps the palette it finds. Add a DragScroller where the content has no drags of its own.
QScrollArea *scrollWhenShort(QWidget *content);

} // namespace platform
