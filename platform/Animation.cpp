/*
 * Moves and fades views with Qt property animations whose durations are scaled by one process-wide
 * speed factor. Each animation is parented to its view and tagged with the property it drives, so
 * starting another of the same kind on that view first cancels the old one, dropping its done
 * callback. When the scaled duration rounds to zero, the end value is applied at once and done
 * runs before the call returns. The duration the caller asked for is recorded first, even when the
 * view is null.
 */
#include "platform/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

// Multiplies every duration; setSpeedFactor keeps it non-negative, so 0 sends every animation down
// the instant path.
double g_speedFactor = 1.0;
// Seconds from the latest animateFrame or animateAlpha call, stored as asked and not scaled.
double g_lastRequested = 0.0;

// Marks our animations among a view's children with the property they drive, so that a new
// one of the same kind can find and replace the old.
const char *const kKindProperty = "_platform_animation_kind";

// Only direct children are searched, which is where run parents the animations. The tag is cleared
// and finished is disconnected before stopping, so the replaced animation's done is never called
// and a later search skips it while its deletion is pending.
void cancelRunning(QObject *owner, const QByteArray &kind) {
    const auto animations = owner->findChildren<QPropertyAnimation *>(Qt::FindDirectChildrenOnly);
    for (QPropertyAnimation *animation : animations) {
        if (animation->property(kKindProperty).toByteArray() != kind)
            continue;
        animation->setProperty(kKindProperty, QVariant());
        QObject::disconnect(animation, &QAbstractAnimation::finished, nullptr, nullptr);
        animation->stop();
        animation->deleteLater();
    }
}

// For example, 0.4 s at factor 1 gives 400 ms, at 0.5 gives 200 ms, and at 0 gives 0, which takes
// the instant path; the qMax turns negative seconds into 0.
int scaledMilliseconds(double seconds) {
    return qMax(0, qRound(seconds * 1000.0 * g_speedFactor));
}

// Runs the animation, owned by the view so that it dies with it (and done with it).
void run(QWidget *view, QPropertyAnimation *animation, const QByteArray &kind, int ms,
         std::function<void()> done) {
    animation->setParent(view);
    animation->setProperty(kKindProperty, kind);
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The view is the connection's context, so the lambda cannot run after the view is gone. The
    // tag is cleared first so the finished animation no longer counts as running.
    QObject::connect(animation, &QAbstractAnimation::finished, view, [animation, done = std::move(done)] {
        animation->setProperty(kKindProperty, QVariant());
        animation->deleteLater();
        if (done)
            done();
    });
    animation->start();
}

// An existing opacity effect is reused so a new fade starts from its current value; otherwise a
// new one at full opacity takes the view's effect slot.
QGraphicsOpacityEffect *opacityEffect(QWidget *view) {
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect;
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(1.0);
    view->setGraphicsEffect(effect);
    return effect;
}

} // namespace

void Animation::animateFrame(QWidget *view, const QRect &frame, double seconds, std::function<void()> done) {
    g_lastRequested = seconds;
    if (!view)
        return;
    // The kind is both the tag and the name of the Qt property the animation writes on the widget.
    const QByteArray kind("geometry");
    cancelRunning(view, kind);
    const int ms = scaledMilliseconds(seconds);
    if (ms == 0) {
        view->setGeometry(frame);
        if (done)
            done();
        return;
    }
    auto *animation = new QPropertyAnimation(view, kind);
    // Starting from the current geometry lets a replacing animation continue from wherever the
    // cancelled one stopped.
    animation->setStartValue(view->geometry());
    animation->setEndValue(frame);
    run(view, animation, kind, ms, std::move(done));
}

void Animation::animateAlpha(QWidget *view, double alpha, double seconds, std::function<void()> done) {
    g_lastRequested = seconds;
    if (!view)
        return;
    // Out-of-range values are clamped; for example, 1.5 becomes 1.0.
    alpha = qBound(0.0, alpha, 1.0);
    const QByteArray kind("opacity");
    cancelRunning(view, kind);
    QGraphicsOpacityEffect *effect = opacityEffect(view);
    const int ms = scaledMilliseconds(seconds);
    if (ms == 0) {
        effect->setOpacity(alpha);
        if (done)
            done();
        return;
    }
    // This animation drives the effect's property, yet run parents it to the view, so
    // cancelRunning on the view still finds it.
    auto *animation = new QPropertyAnimation(effect, kind);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(alpha);
    run(view, animation, kind, ms, std::move(done));
}

void Animation::setAlpha(QWidget *view, double alpha) {
    if (!view)
        return;
    cancelRunning(view, QByteArray("opacity"));
    opacityEffect(view)->setOpacity(qBound(0.0, alpha, 1.0));
}

void Animation::setSpeedFactor(double factor) {
    g_speedFactor = qMax(0.0, factor);
}

double Animation::speedFactor() {
    return g_speedFactor;
}

double Animation::lastRequestedDuration() {
    return g_lastRequested;
}

} // namespace platform
