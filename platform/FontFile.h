#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Whether bytes look like a TrueType/OpenType font: a known signature and a table directory
// whose tables lie inside the file. Cheap, and needs no font engine (an error page or a cut
// transfer fails it).
bool isFontData(const QByteArray &data);
bool isFontFile(const QString &path);

// A string of a font's name table (the Windows or Unicode entry, else the Macintosh one); empty
// when the data is no font or has no such name.
QString fontName(const QByteArray &data, int nameId);
// The family name (name ID 1).
QString fontFamilyName(const QByteArray &data);

// The set of page fonts this application reads. Raised with the font maker's set whenever what
// a page font holds changes; a page font's version string (name ID 5) names its set, and a font
// of any other set (one made before the change, still on a device) is fetched again.
inline constexpr int kPageFontSetVersion = 2;
QString pageFontVersionString(); // "AQF page-font set N" of the current set

// Why bytes are no page font that can be drawn as the family given: empty when they are one.
// They must be a font of that family and of the current set, whose substitution and
// positioning tables and glyph classes HarfBuzz takes (a table damaged in transit or on disk
// leaves the letters unjoined or the marks misplaced, with nothing else amiss). The answer
// reads after "is": "not a font", "the font \"X\", not \"Y\"", ...
QString pageFontProblem(const QByteArray &data, const QString &family);

} // namespace platform
