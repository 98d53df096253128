#include "platform/JustifiedTextLayout.h"

#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// The advance box of a glyph run: from its leftmost letter's pen position to the end of its
// rightmost letter's advance (marks, which have none, may stand out of it).
QRectF advanceBox(const QGlyphRun &run, qreal top, qreal height) {
    const QList<QPointF> positions = run.positions();
    if (positions.isEmpty())
        return {};
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const qreal advance = i < advances.size() ? advances[i].x() : 0;
        if (advance <= 0)
            continue;
        left = std::min(left, positions[i].x());
        right = std::max(right, positions[i].x() + advance);
    }
    if (left > right) { // marks only
        left = right = positions.first().x();
        for (const QPointF &at : positions) {
            left = std::min(left, at.x());
            right = std::max(right, at.x());
        }
    }
    return QRectF(left, top, right - left, height);
}

} // namespace

bool JustifiedTextLayout::isGap(QChar c) {
    const char16_t u = c.unicode();
    // Not the thin and hair spaces: the text sets them inside words.
    return u == u' ' || u == u'\t' || u == 0x3000 || (u >= 0x2000 && u <= 0x2008 && u != 0x2007);
}

bool JustifiedTextLayout::staysWithPreviousWord(QChar c) {
    // The end-of-verse sign closes the verse before it.
    return c.unicode() == 0x06DD;
}

JustifiedTextLayout::JustifiedTextLayout(QList<Run> runs, Qt::LayoutDirection direction, bool justified)
    : m_runs(std::move(runs)), m_direction(direction), m_justified(justified) {
    for (const Run &run : std::as_const(m_runs)) {
        m_runStarts.append(int(m_text.size()));
        m_text += run.text;
    }
    for (const QChar c : std::as_const(m_text))
        if (isGap(c) && !m_gapCharacters.contains(c))
            m_gapCharacters += c;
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
    m_gapGlyphs.clear();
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
    // The glyphs are read again for every line once it is laid out; without the cache Qt would
    // shape the text again for that.
    text.setCacheEnabled(true);

    text.beginLayout();
    qreal y = 0;
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        keepWithPreviousWord(line, width);
        // A line narrowed for that still ends at the layout's edge where it starts.
        line.setPosition(QPointF(rtl ? width - line.width() : 0, y));
        y += line.height();
    }
    text.endLayout();
    m_height = y;

    for (int i = 0; i < text.lineCount(); ++i)
        addLine(text.lineAt(i), i == text.lineCount() - 1);
}

// Qt may break after the gap before a character that belongs to the word before it; the line
// then gives up its last word instead, so that the two start the next line together. A line
// with no earlier gap to break at keeps Qt's break.
void JustifiedTextLayout::keepWithPreviousWord(QTextLine &line, qreal width) const {
    auto endOf = [&line] { return line.textStart() + line.textLength(); };
    if (endOf() >= m_text.size() || !staysWithPreviousWord(m_text[endOf()]))
        return;
    qreal narrower = width;
    qreal step = 1;
    for (;;) {
        const int before = endOf();
        // Narrower than the line's words, so that the last of them no longer fits; Qt lets a
        // word stand out by its bearings, so a line that keeps it is narrowed further.
        narrower = qMin(narrower, line.naturalTextWidth()) - step;
        if (narrower <= 0)
            break;
        line.setLineWidth(narrower);
        const int end = endOf();
        if (end == before) {
            step *= 2;
            continue;
        }
        step = 1;
        if (end <= line.textStart() || !isGap(m_text[end - 1]))
            break; // no break between words left on the line
        if (!staysWithPreviousWord(m_text[end]))
            return;
    }
    line.setLineWidth(width);
}

QList<quint32> JustifiedTextLayout::gapGlyphs(const QRawFont &font) {
    for (const auto &[known, glyphs] : std::as_const(m_gapGlyphs))
        if (known == font)
            return glyphs;
    QList<quint32> glyphs = font.glyphIndexesForString(m_gapCharacters);
    glyphs.removeAll(0); // a gap the font lacks is no glyph of it
    m_gapGlyphs.append({font, glyphs});
    return glyphs;
}

void JustifiedTextLayout::addLine(const QTextLine &line, bool last) {
    const bool rtl = m_direction == Qt::RightToLeft;
    Line entry;
    entry.rect = QRectF(0, line.y(), m_width, line.height());
    entry.start = line.textStart();
    entry.length = line.textLength();
    entry.naturalWidth = line.naturalTextWidth();
    entry.firstPiece = int(m_pieces.size());
    const int end = entry.start + entry.length;

    // The words of the line, run by run: the glyphs of a run's part of the line are split at the
    // gap glyphs (asking Qt for each word's glyphs alone costs several times as much).
    struct Word {
        QGlyphRun glyphs;
        int run;
        qreal x; // where it lies along the line, to tell the gaps on either side
        int start = 0;
        int length = 0;
    };
    QList<Word> words;
    QList<qreal> gaps; // pen positions of the gap glyphs
    for (int run = 0; run < m_runs.size(); ++run) {
        const int from = qMax(entry.start, m_runStarts[run]);
        const int to = qMin(end, m_runStarts[run] + int(m_runs[run].text.size()));
        if (from >= to)
            continue;
        // The words of this part in reading order, to name the glyph groups found below.
        QList<QPair<int, int>> ranges;
        for (int p = from; p < to;) {
            if (isGap(m_text[p])) {
                ++p;
                continue;
            }
            int q = p;
            while (q < to && !isGap(m_text[q]))
                ++q;
            ranges.append({p, q - p});
            p = q;
        }
        const qsizetype firstWord = words.size();
        const qsizetype firstGap = gaps.size();
        for (const QGlyphRun &glyphs : line.glyphRuns(from, to - from)) {
            const QList<quint32> gapIds = gapGlyphs(glyphs.rawFont());
            const QList<quint32> ids = glyphs.glyphIndexes();
            const QList<QPointF> positions = glyphs.positions();
            QList<quint32> wordIds;
            QList<QPointF> wordPositions;
            auto endWord = [&] {
                if (wordIds.isEmpty())
                    return;
                qreal left = wordPositions.first().x(), right = left;
                for (const QPointF &at : std::as_const(wordPositions)) {
                    left = qMin(left, at.x());
                    right = qMax(right, at.x());
                }
                QGlyphRun word = glyphs;
                word.setGlyphIndexes(wordIds);
                word.setPositions(wordPositions);
                words.append(Word{word, run, (left + right) / 2});
                wordIds.clear();
                wordPositions.clear();
            };
            for (qsizetype g = 0; g < ids.size(); ++g) {
                if (gapIds.contains(ids[g])) {
                    endWord();
                    gaps.append(positions[g].x());
                } else {
                    wordIds.append(ids[g]);
                    wordPositions.append(positions[g]);
                }
            }
            endWord();
        }
        if (words.size() - firstWord != ranges.size()) {
            // Glyphs that do not split cleanly (a word in two scripts, a gap drawn by a stand-in
            // font): each word of this part is asked for on its own.
            words.resize(firstWord);
            gaps.resize(firstGap);
            for (const auto &[start, length] : std::as_const(ranges)) {
                QList<QGlyphRun> glyphs = line.glyphRuns(start, length);
                for (const QGlyphRun &g : std::as_const(glyphs))
                    if (!g.positions().isEmpty())
                        words.append(Word{g, run, g.positions().first().x(), start, length});
            }
            for (int p = from; p < to; ++p)
                if (isGap(m_text[p]))
                    for (const QGlyphRun &g : line.glyphRuns(p, 1))
                        if (!g.positions().isEmpty())
                            gaps.append(g.positions().first().x());
            continue;
        }
        // Words in reading order run against the line's direction of growth.
        std::stable_sort(words.begin() + firstWord, words.end(),
                         [rtl](const Word &a, const Word &b) { return rtl ? a.x > b.x : a.x < b.x; });
        for (qsizetype w = firstWord; w < words.size(); ++w) {
            words[w].start = ranges[w - firstWord].first;
            words[w].length = ranges[w - firstWord].second;
        }
    }

    // Only the gaps between words take extra width, not those at the ends of the line.
    if (!words.isEmpty()) {
        qreal left = words.first().x, right = left;
        for (const Word &w : std::as_const(words)) {
            left = qMin(left, w.x);
            right = qMax(right, w.x);
        }
        QList<qreal> inner;
        for (const qreal g : std::as_const(gaps))
            if (g > left && g < right)
                inner.append(g);
        const qreal spare = m_width - entry.naturalWidth;
        if (m_justified && !last && !inner.isEmpty() && spare > 0) {
            entry.gaps = int(inner.size());
            entry.extra = spare / entry.gaps;
        }
        gaps = inner;
    }

    for (Word &word : words) {
        // A word moves by the extra width of every gap on the side the line stretches to.
        qreal shift = 0;
        if (entry.gaps > 0) {
            for (const qreal g : std::as_const(gaps))
                if (rtl ? g > word.x : g < word.x)
                    shift += entry.extra;
            if (rtl)
                shift = -shift;
        }
        if (shift != 0) {
            QList<QPointF> positions = word.glyphs.positions();
            for (QPointF &at : positions)
                at.rx() += shift;
            word.glyphs.setPositions(positions);
        }
        m_pieces.append(Piece{word.glyphs, advanceBox(word.glyphs, entry.rect.top(), entry.rect.height()),
                              word.run, int(m_lines.size()), word.start, word.length});
    }
    entry.pieceCount = int(m_pieces.size()) - entry.firstPiece;
    m_lines.append(entry);
}

void JustifiedTextLayout::draw(QPainter *painter, const QPointF &origin, const QRectF &clip) const {
    const QPen pen = painter->pen();
    int color = -2; // the run whose colour the pen has
    for (const Piece &piece : m_pieces) {
        // Marks may stand out of a word's advance box; half a line around it holds them.
        const qreal reach = piece.rect.height() / 2;
        if (!clip.isEmpty() && !clip.intersects(piece.rect.adjusted(-reach, -reach, reach, reach)))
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
