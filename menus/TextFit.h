#pragma once

#include <QFont>
#include <QString>

// Texts from outside (names, descriptions) shown in a fixed room: wrapped at word boundaries,
// and where they need more lines than the room has, the last line ends with an ellipsis after
// its last whole word.
namespace textfit {

// At most maxLines lines of text no wider than width in that font, joined by line breaks. Only
// the start of a very long text is laid out, so a text of millions of characters costs no more
// than a few lines.
QString lines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace textfit
