#include "platform/JustifiedTextLayout.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The advance box of a glyph run: from its leftmost pen position to its rightmost glyph's end.
QRectF advanceBox(const QGlyphRun &run, qreal top, qreal height) {
    const QList<QPointF> positions = run.positions();
    if (positions.isEmpty())
        return {};
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        left = std::min(left, positions[i].x());
        right = std::max(right, positions[i].x() + (i < advances.size() ? advances[i].x() : 0));
    }
    return QRectF(left, top, right - left, height);
}

} // namespace

bool JustifiedTextLayout::isGap(QChar c) {
    const char16_t u = c.unicode();
    // Not the thin and hair spaces: the text sets them inside words.
    return u == u' ' || u == u'\t' || u == 0x3000 || (u >= 0x2000 && u <= 0x2008 && u != 0x2007);
}

JustifiedTextLayout::JustifiedTextLayout(QList<Run> runs, Qt::LayoutDirection direction, bool justified)
    : m_runs(std::move(runs)), m_direction(direction), m_justified(justified) {
    for (const Run &run : std::as_const(m_runs)) {
        m_runStarts.append(int(m_text.size()));
        m_text += run.text;
    }
}

void JustifiedTextLayout::setRunColor(int run, const QColor &color) {
    if (run >= 0 && run < m_runs.size())
        m_runs[run].color = color;
}

void JustifiedTextLayout::layout(qreal width) {
    m_width = width;
    m_height = 0;
    m_lines.clear();
    m_pieces.clear();
    if (m_text.isEmpty())
        return;

    const bool rtl = m_direction == Qt::RightToLeft;
    QTextLayout text(m_text, m_runs.first().font);
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(m_runs.size());
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        QTextLayout::FormatRange range;
        range.start = m_runStarts[i];
        range.length = int(m_runs[i].text.size());
        range.format.setFont(m_runs[i].font);
        formats.append(range);
    }
    text.setFormats(formats);
    // Lines sit at their starting edge; justified ones are stretched from there below.
    QTextOption option(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(m_direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);

    text.beginLayout();
    qreal y = 0;
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    text.endLayout();
    m_height = y;

    int run = 0;
    for (int i = 0; i < text.lineCount(); ++i) {
        const QTextLine line = text.lineAt(i);
        Line entry;
        entry.rect = QRectF(0, line.y(), width, line.height());
        entry.start = line.textStart();
        entry.length = line.textLength();
        entry.naturalWidth = line.naturalTextWidth();
        const int end = entry.start + entry.length;

        // The gaps that lie between words of this line, not those at its ends.
        int first = entry.start;
        while (first < end && isGap(m_text[first]))
            ++first;
        int last = end - 1;
        while (last >= first && isGap(m_text[last]))
            --last;
        QList<qreal> gapCentres;
        for (int p = first + 1; p < last; ++p) {
            if (!isGap(m_text[p]))
                continue;
            const QList<QGlyphRun> gap = line.glyphRuns(p, 1);
            if (!gap.isEmpty() && !gap.first().positions().isEmpty())
                gapCentres.append(advanceBox(gap.first(), 0, 0).center().x());
            else
                gapCentres.append((line.cursorToX(p) + line.cursorToX(p + 1)) / 2);
        }
        const qreal spare = width - entry.naturalWidth;
        const bool lastLine = i == text.lineCount() - 1;
        if (m_justified && !lastLine && !gapCentres.isEmpty() && spare > 0) {
            entry.gaps = int(gapCentres.size());
            entry.extra = spare / entry.gaps;
        }

        entry.firstPiece = int(m_pieces.size());
        for (int p = first; p <= last;) {
            if (isGap(m_text[p])) {
                ++p;
                continue;
            }
            while (run + 1 < m_runStarts.size() && m_runStarts[run + 1] <= p)
                ++run;
            const int runEnd = m_runStarts[run] + int(m_runs[run].text.size());
            int q = p;
            while (q <= last && q < runEnd && !isGap(m_text[q]))
                ++q;

            QList<QGlyphRun> glyphs = line.glyphRuns(p, q - p);
            QRectF box;
            for (const QGlyphRun &g : std::as_const(glyphs))
                box |= advanceBox(g, entry.rect.top(), entry.rect.height());
            // A word moves by the extra width of every gap on the side the line stretches to.
            qreal shift = 0;
            if (entry.gaps > 0) {
                const qreal centre = box.center().x();
                for (const qreal g : std::as_const(gapCentres))
                    if (rtl ? g > centre : g < centre)
                        shift += entry.extra;
                if (rtl)
                    shift = -shift;
            }
            for (QGlyphRun &g : glyphs) {
                if (g.glyphIndexes().isEmpty())
                    continue;
                if (shift != 0) {
                    QList<QPointF> positions = g.positions();
                    for (QPointF &at : positions)
                        at.rx() += shift;
                    g.setPositions(positions);
                }
                m_pieces.append(
                    Piece{g, advanceBox(g, entry.rect.top(), entry.rect.height()), run, i, p, q - p});
            }
            p = q;
        }
        entry.pieceCount = int(m_pieces.size()) - entry.firstPiece;
        m_lines.append(entry);
    }
}

void JustifiedTextLayout::draw(QPainter *painter, const QPointF &origin, const QRectF &clip) const {
    const QPen pen = painter->pen();
    int color = -2; // the run whose colour the pen has
    for (const Piece &piece : m_pieces) {
        if (!clip.isEmpty() && !clip.intersects(piece.rect))
            continue;
        if (piece.run != color) {
            color = piece.run;
            const QColor c = m_runs[piece.run].color;
            painter->setPen(c.isValid() ? QPen(c) : pen);
        }
        painter->drawGlyphRun(origin, piece.glyphs);
    }
    painter->setPen(pen);
}

int JustifiedTextLayout::keyAt(const QPointF &point) const {
    for (const Line &line : m_lines) {
        if (point.y() < line.rect.top() || point.y() >= line.rect.bottom())
            continue;
        int key = -1;
        qreal nearest = std::numeric_limits<qreal>::max();
        for (int i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i) {
            const QRectF &r = m_pieces[i].rect;
            const qreal distance = point.x() < r.left() ? r.left() - point.x()
                                                        : (point.x() > r.right() ? point.x() - r.right() : 0);
            if (distance < nearest) {
                nearest = distance;
                key = m_runs[m_pieces[i].run].key;
            }
        }
        return key;
    }
    return -1;
}

QList<QRectF> JustifiedTextLayout::rectsForKey(int key) const {
    QList<QRectF> rects;
    for (const Line &line : m_lines) {
        QRectF united;
        for (int i = line.firstPiece; i < line.firstPiece + line.pieceCount; ++i)
            if (m_runs[m_pieces[i].run].key == key)
                united |= m_pieces[i].rect;
        if (!united.isNull())
            rects.append(united);
    }
    return rects;
}

} // namespace platform
