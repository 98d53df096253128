#pragma once

#include <QByteArray>
#include <QList>

// Page fonts spoilt the ways a device can meet them, made from a good one's bytes.
namespace testsupport {

// The font with the bytes of these tables (tags such as "GSUB") overwritten by noise, the same
// noise at every run; the table directory and every other table stay as they were, so the font
// still opens and names its family.
QByteArray withNoisyTables(const QByteArray &font, const QList<QByteArray> &tags);

// A page font as a maker of another page-font set made it: its version string names that set
// (a single digit) instead of the current one. Empty when the font names no current set.
QByteArray ofPageFontSet(const QByteArray &font, int set);

} // namespace testsupport
