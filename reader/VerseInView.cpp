#include "reader/VerseInView.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace verseinview {

QRect linesInColour(const QTextEdit *text, const QColor &colour) {
    if (!text)
        return {};
    QTextDocument *document = text->document();
    int start = -1;
    int end = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().foreground().color() != colour)
                continue;
            if (start < 0)
                start = fragment.position();
            end = fragment.position() + fragment.length();
        }
    if (start < 0)
        return {};
    QTextCursor cursor(document);
    cursor.setPosition(start);
    const QRect from = text->cursorRect(cursor);
    cursor.setPosition(end);
    const QRect to = text->cursorRect(cursor);
    const int top = qMin(from.top(), to.top());
    const int bottom = qMax(from.bottom(), to.bottom());
    return QRect(0, top, text->viewport()->width(), bottom - top + 1);
}

QRect estimateInRow(const QRect &row, const QList<int> &lengths, int index, int above, int below) {
    if (row.isEmpty() || index < 0 || index >= lengths.size())
        return {};
    qint64 before = 0;
    qint64 total = 0;
    for (int i = 0; i < lengths.size(); ++i) {
        const qint64 length = qMax(0, lengths[i]);
        if (i < index)
            before += length;
        total += length;
    }
    if (total <= 0)
        return row;
    const qint64 after = before + qMax(0, lengths[index]);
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
    return qBound(0, offset, qMax(0, maximum));
}

} // namespace verseinview
