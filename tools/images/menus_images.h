#pragma once

#include <QString>

// The surah index's and the saved-verse list's images: the surah buttons (phone "%d.png" and
// tablet "%dPad.png", each with the surah's number and Arabic name), the row and screen
// backgrounds, the bar and panel icons, the picture attached to a shared post, and the
// application list's icon placeholder and "free" button. The names
// come from the bundle's surah table, drawn in the bundle's title font.
bool drawMenuImages(const QString &outputDir, const QString &resourcesDir);
