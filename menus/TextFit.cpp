#include "menus/TextFit.h"

#include <QFontMetrics>
#include <QList>
#include <QTextLayout>

namespace textfit {

namespace {

// More characters than any few lines of a row can show.
constexpr qsizetype kLaidOutCharacters = 2000;
const QChar kEllipsis(0x2026);

bool endsBadly(const QString &line) {
    return !line.isEmpty() && (line.back().isSpace() || line.back().isPunct());
}

} // namespace

QString lines(const QString &text, const QFont &font, int width, int maxLines) {
    if (text.isEmpty() || maxLines < 1)
        return {};
    width = qMax(1, width);
    QString shown = text.left(kLaidOutCharacters);
    bool cut = shown.size() < text.size();
    if (cut && shown.back().isHighSurrogate())
        shown.chop(1);
    // Line breaks of the source would only waste the few lines there are.
    shown = shown.simplified();
    if (shown.isEmpty())
        return {};

    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QString> found;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (found.size() == maxLines) {
            cut = true; // more lines than the room has
            break;
        }
        found << shown.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (found.isEmpty())
        return {};
    if (!cut)
        return found.join(QLatin1Char('\n'));

    // The last line gives up whole words from its end until the ellipsis fits after it.
    const QFontMetrics metrics(font);
    QString last = found.takeLast();
    while (endsBadly(last))
        last.chop(1);
    while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > width) {
        const qsizetype space = last.lastIndexOf(QLatin1Char(' '));
        if (space <= 0) {
            // One word wider than the room: it is cut where the room ends.
            last = metrics.elidedText(last + kEllipsis, Qt::ElideRight, width);
            found << last;
            return found.join(QLatin1Char('\n'));
        }
        last.truncate(space);
        while (endsBadly(last))
            last.chop(1);
    }
    found << last + kEllipsis;
    return found.join(QLatin1Char('\n'));
}

} // namespace textfit
