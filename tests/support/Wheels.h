#pragma once

// Turning a picker's wheels as a finger does: slow drags bring a row near the band, and a tap
// on the row, once it is in sight, brings it into the band.
#include "platform/WheelPicker.h"
#include "tests/support/ClickThrough.h"

#include <algorithm>

namespace testsupport {

// A point of the wheel (its viewport's coordinates) on its window.
inline QPoint wheelPointOnWindow(const platform::WheelPicker *wheel, QPoint inWheel) {
    return wheel->viewport()->mapTo(wheel->window(), inWheel);
}

// A slow drag of the wheel's rows by dy pixels (up when negative), lifted where it ends.
inline void dragWheel(platform::WheelPicker *wheel, int dy) {
    const QRect area = wheel->viewport()->rect();
    const int x = area.center().x();
    const int from = dy < 0 ? area.bottom() - 4 : area.top() + 4;
    dragAcross(wheel->window(), wheelPointOnWindow(wheel, QPoint(x, from)),
               wheelPointOnWindow(wheel, QPoint(x, from + dy)), 10, 40);
}

// Turns the wheel until the row rests in its band; false when it would not get there.
inline bool spinWheelTo(platform::WheelPicker *wheel, int row, int attempts = 30) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!waitForScrollRest(wheel))
            return false;
        if (wheel->selectedRow() == row)
            return true;
        const QRect area = wheel->viewport()->rect();
        const QRect target = wheel->rowRect(row);
        if (area.contains(target.center())) {
            tapAt(wheel->window(), wheelPointOnWindow(wheel, target.center()));
            continue;
        }
        const int span = area.height() - 12;
        const int distance = (wheel->selectedRow() - row) * platform::WheelPicker::kRowHeight;
        dragWheel(wheel, std::clamp(distance, -span, span));
    }
    return waitForScrollRest(wheel) && wheel->selectedRow() == row;
}

} // namespace testsupport
