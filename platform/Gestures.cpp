#include "platform/Gestures.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QLayout>
#include <QList>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScroller>
#include <QTimer>
#include <QTouchEvent>

#include <cmath>
#include <tuple>
#include <utility>

namespace platform {

namespace {
// Set on the widgets whose every press a drag scroller takes (its viewport, a table's rows).
const char *const kTakesAll = "_platform_drag_takes_all";
// A tap a drag scroller held back from a button and hands it now: the recognisers saw that tap
// when it was made.
bool replayingHeldTap = false;
} // namespace

// Sees every input event of the application once and hands it to the recognisers whose view
// holds the widget it is meant for.
class GestureFilter : public QObject {
public:
    static GestureFilter *instance() {
        static GestureFilter *filter = nullptr;
        if (!filter && QCoreApplication::instance()) {
            filter = new GestureFilter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(filter);
        }
        return filter;
    }

    void add(GestureRecognizer *recognizer) {
        if (!m_recognizers.contains(recognizer))
            m_recognizers.append(recognizer);
    }
    void remove(GestureRecognizer *recognizer) { m_recognizers.removeAll(recognizer); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (replayingHeldTap)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (watched->isWidgetType())
                mouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
            break;
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (watched->isWidgetType())
                touch(static_cast<QWidget *>(watched), static_cast<QTouchEvent *>(event));
            else if (watched->isWindowType())
                fingers(static_cast<QTouchEvent *>(event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit GestureFilter(QObject *parent) : QObject(parent) {}

    // An event that the widget ignored travels on to its parents; it counts once.
    bool seen(QEvent *event, const QPointF &global, ulong timestamp) {
        const auto key = std::make_tuple(int(event->type()), timestamp, global.x(), global.y());
        if (m_hasLast && key == m_last)
            return true;
        m_last = key;
        m_hasLast = true;
        return false;
    }

    // Sliders keep their drags, and a cover that keeps input off the views behind it (a busy
    // overlay) keeps it from their recognisers too.
    static bool keptFrom(QWidget *target, QWidget *view) {
        for (QWidget *w = target; w && w != view; w = w->parentWidget())
            if (qobject_cast<QAbstractSlider *>(w) || w->testAttribute(Qt::WA_NoMousePropagation))
                return true;
        return qobject_cast<QAbstractSlider *>(view) != nullptr;
    }

    QList<GestureRecognizer *> watching(QWidget *target) const {
        QList<GestureRecognizer *> found;
        for (GestureRecognizer *r : m_recognizers) {
            QWidget *view = r->view();
            if (view && r->isEnabled() && view->isVisible() && (view == target || view->isAncestorOf(target)))
                found.append(r);
        }
        return found;
    }

    // Every touch reaches its window first, whichever widget takes it: a second finger there
    // ends every gesture until all fingers are up.
    void fingers(QTouchEvent *event) {
        if (event->type() == QEvent::TouchBegin)
            m_multiTouch = false;
        if (event->points().size() > 1 && !m_multiTouch) {
            m_multiTouch = true;
            for (GestureRecognizer *r : std::as_const(m_recognizers))
                r->cancel();
        }
        if (event->type() == QEvent::TouchCancel)
            for (GestureRecognizer *r : std::as_const(m_recognizers))
                r->cancel();
    }

    // Touches that no widget takes come as mouse events made up by Qt, those a widget takes
    // as touch events: either way one track per finger.
    void mouse(QWidget *target, QMouseEvent *event) {
        const QPointF global = event->globalPosition();
        if (seen(event, global, event->timestamp()))
            return;
        const bool fromTouch = event->pointingDevice() &&
                               event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        if (fromTouch && m_multiTouch)
            return;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            for (GestureRecognizer *r : watching(target)) {
                if (fromTouch && r->m_tracking && r->m_touch)
                    continue; // the touch that began it is being followed already
                if (event->button() == Qt::LeftButton && !keptFrom(target, r->view()))
                    r->begin(global, fromTouch);
                else
                    r->cancel();
            }
            break;
        case QEvent::MouseMove:
            if (event->buttons() & Qt::LeftButton)
                for (GestureRecognizer *r : std::as_const(m_recognizers))
                    r->move(global);
            break;
        default:
            if (event->button() == Qt::LeftButton)
                for (GestureRecognizer *r : QList<GestureRecognizer *>(m_recognizers))
                    r->end(global);
            break;
        }
    }

    void touch(QWidget *target, QTouchEvent *event) {
        const QList<QEventPoint> &points = event->points();
        const QPointF global = points.isEmpty() ? QPointF() : points.first().globalPosition();
        if (seen(event, global, event->timestamp()) || m_multiTouch || points.size() != 1)
            return;
        switch (event->type()) {
        case QEvent::TouchBegin:
            for (GestureRecognizer *r : watching(target))
                if (!keptFrom(target, r->view()))
                    r->begin(global, true);
            break;
        case QEvent::TouchUpdate:
            for (GestureRecognizer *r : std::as_const(m_recognizers))
                r->move(global);
            break;
        case QEvent::TouchEnd:
            for (GestureRecognizer *r : QList<GestureRecognizer *>(m_recognizers))
                r->end(global);
            break;
        default:
            break;
        }
    }

    QList<GestureRecognizer *> m_recognizers;
    std::tuple<int, ulong, qreal, qreal> m_last;
    bool m_hasLast = false;
    bool m_multiTouch = false;
};

GestureRecognizer::GestureRecognizer(QObject *parent) : QObject(parent) {}

GestureRecognizer::~GestureRecognizer() {
    if (GestureFilter *filter = GestureFilter::instance())
        filter->remove(this);
}

void GestureRecognizer::addToView(QWidget *view) {
    m_view = view;
    if (!parent())
        setParent(view);
    if (GestureFilter *filter = GestureFilter::instance())
        filter->add(this);
}

void GestureRecognizer::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        m_tracking = false;
}

void GestureRecognizer::begin(const QPointF &global, bool touch) {
    m_tracking = true;
    m_touch = touch;
    m_start = m_last = global;
}

void GestureRecognizer::move(const QPointF &global) {
    if (m_tracking)
        m_last = global;
}

void GestureRecognizer::end(const QPointF &global) {
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touch = false;
    trackEnded(m_start, global);
}

SwipeRecognizer::SwipeRecognizer(Direction direction, QObject *parent)
    : GestureRecognizer(parent), m_direction(direction) {}

void SwipeRecognizer::trackEnded(const QPointF &start, const QPointF &end) {
    const QPointF d = end - start;
    double along = 0, across = 0;
    switch (m_direction) {
    case Direction::Right:
        along = d.x(), across = d.y();
        break;
    case Direction::Left:
        along = -d.x(), across = d.y();
        break;
    case Direction::Down:
        along = d.y(), across = d.x();
        break;
    case Direction::Up:
        along = -d.y(), across = d.x();
        break;
    }
    // Mostly straight: the sideways drift stays under half the distance travelled.
    if (along < kMinimumDistance || std::abs(across) > along / 2)
        return;
    QPointer<SwipeRecognizer> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isEnabled())
            emit self->swiped(self);
    });
}

TapRecognizer::TapRecognizer(QObject *parent) : GestureRecognizer(parent) {}

void TapRecognizer::trackEnded(const QPointF &start, const QPointF &end) {
    if ((end - start).manhattanLength() > kMaximumMovement)
        return;
    QPointer<TapRecognizer> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isEnabled())
            emit self->tapped(self);
    });
}

DragScroller::DragScroller(QAbstractScrollArea *area) : QObject(area), m_area(area) {
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScroller *glide = scroller();
    QScrollerProperties properties = glide->scrollerProperties();
    // The drag is told from a tap here, by the tap's room: once out of it the content follows
    // the finger at once.
    properties.setScrollMetric(QScrollerProperties::DragStartDistance, 0.0);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    glide->setScrollerProperties(properties);
    watch(area->viewport());
    watchInside(area->viewport());
}

void DragScroller::watch(QWidget *widget) {
    if (!widget)
        return;
    widget->installEventFilter(this);
    widget->setProperty(kTakesAll, QVariant::fromValue<QObject *>(this));
}

void DragScroller::watchInside(QWidget *widget) {
    widget->installEventFilter(this);
    for (QObject *child : widget->children())
        if (child->isWidgetType())
            watchInside(static_cast<QWidget *>(child));
}

QScroller *DragScroller::scroller() const {
    return QScroller::scroller(m_area->viewport());
}

bool DragScroller::isMoving() const {
    return m_track == Track::Dragging || scroller()->state() != QScroller::Inactive;
}

void DragScroller::stop() {
    if (scroller()->state() != QScroller::Inactive)
        scroller()->stop();
    if (m_track == Track::Dragging)
        m_track = Track::Sideways; // the rest of this drag is not followed
}

bool DragScroller::eventFilter(QObject *watched, QEvent *event) {
    if (!watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Rows and their buttons come and go while the list lives.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watchInside(static_cast<QWidget *>(child));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (m_replaying)
            return false;
        if (widget->property(kTakesAll).value<QObject *>() == this)
            return mouse(static_cast<QMouseEvent *>(event));
        return buttonMouse(widget, static_cast<QMouseEvent *>(event));
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool DragScroller::buttonMouse(QWidget *widget, QMouseEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // Other widgets inside take their presses as they would; what they leave goes on to
        // the row and the viewport, which are ours.
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || !button->isEnabled() || event->button() != Qt::LeftButton ||
            !m_area->viewport()->isAncestorOf(button))
            return false;
        const bool taken = mouse(event);
        m_heldButton = button;
        return taken;
    }
    // The rest of a sequence begun on a button is ours, wherever it goes: the button (hidden
    // and handed to another row while the content moves) may no longer be under the finger.
    if (!m_heldButton || m_track == Track::None)
        return false;
    return mouse(event);
}

void DragScroller::replayTap(QWidget *button, const QPointF &global) {
    QPointer<QWidget> target(button);
    QPointer<DragScroller> self(this);
    const QPointF local = button->mapFromGlobal(global);
    m_replaying = true;
    replayingHeldTap = true;
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    // A button that acts on its press may have gone with what it did.
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    replayingHeldTap = false;
    if (self)
        m_replaying = false;
}

bool DragScroller::mouse(QMouseEvent *event) {
    QWidget *viewport = m_area->viewport();
    const QPointF global = event->globalPosition();
    const qint64 time = qint64(event->timestamp());
    QScroller *glide = scroller();
    event->accept();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_heldButton = nullptr;
        if (event->button() != Qt::LeftButton)
            return true;
        m_from = global;
        m_pressedAt = event->timestamp();
        // The rest of the sequence comes to the viewport, whatever the content does meanwhile:
        // the row or button under the finger may be hidden and handed round as it scrolls.
        if (viewport->isVisible() && !QWidget::mouseGrabber())
            viewport->grabMouse();
        m_mayTap = glide->state() == QScroller::Inactive;
        // A finger laid on gliding content holds it where it is.
        if (!m_mayTap)
            glide->stop();
        m_track = Track::Pressed;
        return true;
    case QEvent::MouseMove: {
        if (m_track == Track::None) {
            // Hover moves are the view's; a held button's are ours.
            if (event->buttons() == Qt::NoButton) {
                event->ignore();
                return false;
            }
            return true;
        }
        if (m_track == Track::Dragging) {
            glide->handleInput(QScroller::InputMove, viewport->mapFromGlobal(global), time);
            return true;
        }
        if (m_track != Track::Pressed)
            return true;
        const QPointF moved = global - m_from;
        if (moved.manhattanLength() <= TapRecognizer::kMaximumMovement)
            return true;
        m_mayTap = false;
        if (std::abs(moved.x()) >= std::abs(moved.y())) {
            m_track = Track::Sideways;
            return true;
        }
        m_track = Track::Dragging;
        glide->handleInput(QScroller::InputPress, viewport->mapFromGlobal(m_from), qint64(m_pressedAt));
        glide->handleInput(QScroller::InputMove, viewport->mapFromGlobal(global), time);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (event->button() != Qt::LeftButton || m_track == Track::None)
            return true;
        if (QWidget::mouseGrabber() == viewport)
            viewport->releaseMouse();
        const Track track = std::exchange(m_track, Track::None);
        const QPointer<QWidget> button = std::exchange(m_heldButton, nullptr);
        if (track == Track::Dragging) {
            glide->handleInput(QScroller::InputRelease, viewport->mapFromGlobal(global), time);
            return true;
        }
        if (track != Track::Pressed || !m_mayTap ||
            (global - m_from).manhattanLength() > TapRecognizer::kMaximumMovement)
            return true;
        if (button)
            replayTap(button, global);
        else
            emit tapped(viewport->mapFromGlobal(m_from).toPoint());
        return true;
    }
    default: // a double click's second press came as a press already
        return true;
    }
}

QScrollArea *scrollWhenShort(QWidget *content) {
    QWidget *screen = content->parentWidget();
    auto *area = new QScrollArea(screen);
    area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    // The screen's ground shows through, as it did behind the content alone.
    area->viewport()->setAutoFillBackground(false);
    if (screen && screen->layout())
        delete screen->layout()->replaceWidget(content, area);
    // The content keeps its own ground (a pattern in its palette) where it has one: the area
    // would otherwise have it fill with the viewport's role, which is none.
    const bool fills = content->autoFillBackground();
    area->setWidget(content);
    content->setAutoFillBackground(fills);
    content->setBackgroundRole(QPalette::Window);
    return area;
}

} // namespace platform
