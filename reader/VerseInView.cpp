/*
 * Places a verse inside a row of text in proportion to the lengths of the verses in that row, and
 * picks a scroll offset that keeps such a rectangle in view.
 */
#include "reader/VerseInView.h"

namespace verseinview {

QRect estimateInRow(const QRect &row, const QList<int> &lengths, int index, int above, int below) {
    if (row.isEmpty() || index < 0 || index >= lengths.size())
        return {};
    qint64 before = 0;
    qint64 total = 0;
    for (int i = 0; i < lengths.size(); ++i) {
        // Negative lengths count as zero, so they take no room.
        const qint64 length = qMax(0, lengths[i]);
        if (i < index)
            before += length;
        total += length;
    }
    // With every length zero there is nothing to divide by, so the whole row stands for the verse.
    if (total <= 0)
        return row;
    const qint64 after = before + qMax(0, lengths[index]);
    // Example: row top 0, height 300, lengths 10, 20, 30, index 1: before 10, total 60, after 30,
    // so top is 50 less above and bottom is 150 plus below, both clamped to the row.
    const int top = qMax(row.top(), row.top() + int(row.height() * before / total) - above);
    const int bottom = qMin(row.bottom() + 1, row.top() + int(row.height() * after / total) + below);
    return QRect(row.left(), top, row.width(), qMax(0, bottom - top));
}

int offsetShowing(const QRect &verse, int intended, int view, int maximum) {
    int offset = intended;
    if (!verse.isEmpty()) {
        const bool startShown = verse.top() >= offset && verse.top() < offset + view;
        const bool allShown = startShown && verse.bottom() + 1 <= offset + view;
        // A verse taller than the view is left alone while it starts in the view's top third.
        const bool tallStartShown = verse.height() > view && startShown && verse.top() < offset + view / 3;
        if (!allShown && !tallStartShown)
            offset = verse.top();
    }
    // A maximum below 0 counts as 0, so the offset is never negative.
    return qBound(0, offset, qMax(0, maximum));
}

} // namespace verseinview
