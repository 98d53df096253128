#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QEvent;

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

} // namespace platform
