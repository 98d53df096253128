#pragma once

#include <QString>

// The day-by-day schedule's images: its top bar "BAR1.png" and the completion grid's marks,
// "tick-box.png" (target met), "box.png" (today, not yet met) and "clock.png" (still to come).
bool drawPlanImages(const QString &outputDir);
