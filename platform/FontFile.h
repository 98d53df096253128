#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Whether bytes look like a TrueType/OpenType font: a known signature and a table directory
// whose tables lie inside the file. Cheap, and needs no font engine (an error page or a cut
// transfer fails it).
bool isFontData(const QByteArray &data);
bool isFontFile(const QString &path);

// The family name a font's name table gives (the Windows or Unicode entry, else the Macintosh
// one); empty when the data is no font or names no family.
QString fontFamilyName(const QByteArray &data);

} // namespace platform
