#pragma once

#include <QString>

// The surah index's and the saved-verse list's images: the surah buttons (phone "%d.png" and
// tablet "%dPad.png", each with the surah's number and Arabic name), the row and screen
// backgrounds, the bar and panel icons and the picture attached to a shared post. The names
// come from the bundle's surah table, drawn in the bundle's title font.
bool drawMenuImages(const QString &outputDir, const QString &resourcesDir);
