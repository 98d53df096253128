#pragma once

#include "platform/JustifiedTextLayout.h"

#include <QFont>
#include <QList>
#include <QString>

#include <memory>

namespace platform {
class ShapingFont;
}

// What the page reader and the verse-run readers draw alike: each verse in the font of its
// printed page, ended by its mark.
namespace versetext {

// The basmala as the printed copy sets it on a line of its own before every surah but the first
// (where it is the first verse) and the ninth (which has none), its words apart as on a page.
QString basmalaText();
bool opensWithBasmalaLine(int surah);
// That line in a printed page's font at a size, for a column of that width: one unjustified
// line (the view centres it), not tied to any verse. Null while the page's font is not here.
std::shared_ptr<const platform::JustifiedTextLayout> basmalaLine(int page, int pointSize, int width);

// The fonts the text and its titles are drawn in that ship with the application (page 1's and
// "noorehira"), registered for the life of the process.
void registerBundledFonts();

// The page fonts' files and their checks are the page-font source's (store/PageFontSource.h);
// these forward to it.
// "AQF_P%03d_HA": the family of a printed page's font.
QString pageFontName(int page);

// The end of a verse: the end-of-verse sign with the verse's number in Arabic-Indic digits, set
// apart by the same narrow space that separates the words (the page fonts carry all of these).
QString verseEnd(int verse);

// A verse of the verse store as drawn: its words, then its end mark. Verse 0 (the opening basmala line of a
// surah) has no mark.
QString verseRunText(const QString &text, int verse);

// The font a printed page's text is named in, at a size: the page's family, unhinted as a phone
// draws it. Not registered: the text is drawn in shapingFont() below.
QFont pageFont(int page, int pointSize);

// The file of a printed page's font: page 1's ships with the application, the others are
// downloaded.
QString pageFontFile(int page);

// A printed page's font read for shaping at a size, without registering it; null while its file
// is not there or holds no usable font of the page (another page's, one of an older page-font
// set, or one whose shaping tables are damaged): the caller draws in a stand-in and asks for the
// file.
std::shared_ptr<const platform::ShapingFont> shapingFont(int page, int pointSize);

// Whether a printed page's font must be fetched: its file is missing, or it gives no usable font
// at that size, and is then removed (and logged) so that a fetch can replace it.
bool pageFontNeedsFetching(int page, int pointSize);

// Reads ahead (see ShapingFont::readAhead) the fonts of that many pages on either side of the
// pages from first to last, those a move from there shows next.
void readAheadPageFonts(int first, int last, int pagesBeside);

// A text with a stand-in for a font not here yet is laid out by Qt: its runs whose page font is
// here (pages[i] for runs[i]) are drawn in that font registered, until the missing one comes.
void useRegisteredFonts(QList<platform::JustifiedTextLayout::Run> &runs, const QList<int> &pages);

} // namespace versetext
