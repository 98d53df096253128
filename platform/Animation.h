#pragma once

#include <QRect>
#include <functional>

class QWidget;

namespace platform {

// View animations (panels move over 0.4 s, items fade over 0.5 s). Tests read the duration a
// screen asked for, or set a speed factor (0 makes every animation finish at once).
class Animation {
public:
    // Moves/resizes the view to the frame over seconds, then calls done (if given).
    static void animateFrame(QWidget *view, const QRect &frame, double seconds,
                             std::function<void()> done = {});
    // Fades the view's opacity to alpha (0..1).
    static void animateAlpha(QWidget *view, double alpha, double seconds, std::function<void()> done = {});
    // Stops a fade of the view where it is (its done is not called) and sets the opacity now.
    static void setAlpha(QWidget *view, double alpha);

    static void setSpeedFactor(double factor); // 1 normal, 0 instant
    static double speedFactor();
    static double lastRequestedDuration(); // seconds, as the caller asked
};

} // namespace platform
