#pragma once

#include <QList>
#include <QRect>

// Keeping the verse being recited in view on the page: where a verse lies in the text of its
// section, and how far to scroll for it.
namespace verseinview {

// The place of verse `index` in a row of text holding verses of these lengths, in proportion to
// the lengths, with `above` pixels of room above it and `below` below it, kept inside the row.
QRect estimateInRow(const QRect &row, const QList<int> &lengths, int index, int above, int below);

// The offset that shows the verse, starting from where the page is going (`intended`): that one
// while all of the verse is in a view of this height (or, for a verse taller than the view, while
// it starts in the view's top third), else the one that puts the verse's start at the top; kept
// between 0 and `maximum`.
int offsetShowing(const QRect &verse, int intended, int view, int maximum);

} // namespace verseinview
