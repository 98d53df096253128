#pragma once

#include <QString>

// The juz and hizb index buttons: phone "p%d.png" and tablet "p%dpad.png" for juz 1 to 30,
// phone "h_%d.png" and tablet "h_%dPad.png" for hizb 1 to 60, each with the word and the number
// in the bundle's title font.
bool drawReaderImages(const QString &outputDir, const QString &resourcesDir);
