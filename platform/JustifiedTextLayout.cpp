#include "platform/JustifiedTextLayout.h"

#include "platform/ShapingFont.h"

#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace platform {

// A word (or its part within one run) of a line being finished: its glyphs, and where it lies
// along the line, to tell the gaps on either side.
struct JustifiedTextLayout::LineWord {
    QGlyphRun glyphs;
    int run;
    qreal x;
    int start = 0;
    int length = 0;
    // The advance box's left and right ends, when known before the line is finished.
    std::optional<std::pair<qreal, qreal>> extent;
};

namespace {

// The advance box of a word's glyphs: from its leftmost letter's pen position to the end of its
// rightmost letter's advance (marks, which have none, may stand out of it).
template <class Advance>
std::pair<qreal, qreal> advanceExtent(const QList<QPointF> &positions, Advance advance) {
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const qreal a = advance(i);
        if (a <= 0)
            continue;
        left = std::min(left, positions[i].x());
        right = std::max(right, positions[i].x() + a);
    }
    if (left > right) { // marks only
        left = right = positions.first().x();
        for (const QPointF &at : positions) {
            left = std::min(left, at.x());
            right = std::max(right, at.x());
        }
    }
    return {left, right};
}

// The same for a glyph run of Qt's layout, its advances asked of its font.
std::pair<qreal, qreal> advanceExtent(const QGlyphRun &run) {
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
    return advanceExtent(run.positions(), [&](qsizetype i) { return i < advances.size() ? advances[i].x() : 0; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text in fonts read for shaping (ShapingFont): shaped with HarfBuzz and broken into lines here,
// the way Qt's own layout shapes and breaks the same text in the same font registered with it,
// so that either way a page looks the same.

namespace {

using Fixed = qint64; // 1/64 pixel, as Qt's layout counts

constexpr Fixed kNotMeasured = 1; // a right bearing not measured yet (one is never positive)

Fixed toFixed(qreal value) {
    return qRound64(value * 64);
}

qreal fromFixed(Fixed value) {
    return value / 64.0;
}

// Where a line may break: after white space, not after a space that keeps words together.
bool isBreakableSpace(QChar c) {
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// The embedding levels of a paragraph of one direction (the Unicode bidirectional algorithm
// without explicit embeddings, which such text does not use; their characters count as
// neutral): Arabic-Indic verse numbers in Arabic text, for one, are set left to right.
QList<uchar> bidiLevels(const QString &text, bool rtl) {
    enum Class : uchar { L, R, AL, EN, AN, ES, ET, CS, NSM, N };
    const int n = int(text.size());
    QList<uchar> cls(n);
    for (int i = 0; i < n; ++i) {
        switch (text[i].direction()) {
        case QChar::DirL: cls[i] = L; break;
        case QChar::DirR: cls[i] = R; break;
        case QChar::DirAL: cls[i] = AL; break;
        case QChar::DirEN: cls[i] = EN; break;
        case QChar::DirAN: cls[i] = AN; break;
        case QChar::DirES: cls[i] = ES; break;
        case QChar::DirET: cls[i] = ET; break;
        case QChar::DirCS: cls[i] = CS; break;
        case QChar::DirNSM: cls[i] = NSM; break;
        default: cls[i] = N; break;
        }
    }
    const uchar sos = rtl ? R : L;
    // W1: a mark takes the class of what it marks.
    for (int i = 0; i < n; ++i)
        if (cls[i] == NSM)
            cls[i] = i > 0 ? cls[i - 1] : sos;
    // W2, W3: European digits after Arabic letters are Arabic digits; Arabic letters are R.
    uchar strong = sos;
    for (int i = 0; i < n; ++i) {
        if (cls[i] == L || cls[i] == R || cls[i] == AL)
            strong = cls[i];
        else if (cls[i] == EN && strong == AL)
            cls[i] = AN;
    }
    for (uchar &c : cls)
        if (c == AL)
            c = R;
    // W4: a single separator between two numbers of a kind joins them.
    for (int i = 1; i + 1 < n; ++i) {
        if (cls[i] == ES && cls[i - 1] == EN && cls[i + 1] == EN)
            cls[i] = EN;
        else if (cls[i] == CS && (cls[i - 1] == EN || cls[i - 1] == AN) && cls[i + 1] == cls[i - 1])
            cls[i] = cls[i - 1];
    }
    // W5: terminators next to European digits belong to them.
    for (int i = 0; i < n; ++i) {
        if (cls[i] != ET)
            continue;
        int j = i;
        while (j < n && cls[j] == ET)
            ++j;
        if ((i > 0 && cls[i - 1] == EN) || (j < n && cls[j] == EN))
            for (int k = i; k < j; ++k)
                cls[k] = EN;
        i = j - 1;
    }
    // W6: other separators and terminators are neutral; W7: European digits after L are L.
    strong = sos;
    for (int i = 0; i < n; ++i) {
        if (cls[i] == ES || cls[i] == ET || cls[i] == CS)
            cls[i] = N;
        if (cls[i] == L || cls[i] == R)
            strong = cls[i];
        else if (cls[i] == EN && strong == L)
            cls[i] = L;
    }
    // N1, N2: neutrals between two of one direction take it (numbers count as R), others the
    // paragraph's.
    auto direction = [](uchar c) -> uchar { return c == L ? L : R; };
    for (int i = 0; i < n; ++i) {
        if (cls[i] != N)
            continue;
        int j = i;
        while (j < n && cls[j] == N)
            ++j;
        const uchar before = i > 0 ? direction(cls[i - 1]) : sos;
        const uchar after = j < n ? direction(cls[j]) : sos;
        const uchar resolved = before == after ? before : sos;
        for (int k = i; k < j; ++k)
            cls[k] = resolved;
        i = j - 1;
    }
    // I1, I2.
    QList<uchar> levels(n);
    for (int i = 0; i < n; ++i) {
        if (rtl)
            levels[i] = cls[i] == R ? 1 : 2;
        else
            levels[i] = cls[i] == L ? 0 : (cls[i] == R ? 1 : 2);
    }
    return levels;
}

struct ShapedGlyph {
    quint32 id = 0;
    int advance = 0; // 1/64 pixel
    int x = 0;       // offset from the pen, 1/64 pixel
    int y = 0;
    bool clusterStart = false;
};

// A stretch of one run at one level, shaped at once.
struct ShapedItem {
    int run = 0;
    int level = 0;
    int from = 0;
    int to = 0;
    int glyphFrom = 0;
    int glyphTo = 0;
    const platform::ShapingFont *font = nullptr;
};

// How a line fills: its characters (without the spaces it ends with), those spaces, and its
// width as Qt's layout measures it.
struct LineFit {
    int length = 0;
    int trailingSpaces = 0;
    Fixed textWidth = 0;   // what the line's words take (Qt's natural width)
    Fixed textAdvance = 0; // the same before a last glyph's overhang: where the line is aligned
};

class Paragraph {
public:
    Paragraph(const QString &text, const QList<int> &runStarts, const QList<JustifiedTextLayout::Run> &runs,
              bool rtl)
        : m_text(text) {
        const QList<uchar> levels = bidiLevels(text, rtl);
        const int n = int(text.size());
        m_logClusters.resize(n);
        m_itemOf.resize(n);
        hb_buffer_t *buffer = hb_buffer_create();
        const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
        int run = 0;
        for (int from = 0; from < n;) {
            while (run + 1 < runStarts.size() && runStarts[run + 1] <= from)
                ++run;
            const int runEnd = run + 1 < runStarts.size() ? runStarts[run + 1] : n;
            int to = from + 1;
            while (to < runEnd && levels[to] == levels[from])
                ++to;
            ShapedItem item;
            item.run = run;
            item.level = levels[from];
            item.from = from;
            item.to = to;
            item.font = runs[run].shaping.get();
            item.glyphFrom = int(m_glyphs.size());
            shape(buffer, item, kerning);
            item.glyphTo = int(m_glyphs.size());
            for (int i = from; i < to; ++i)
                m_itemOf[i] = int(m_items.size());
            m_items.append(item);
            from = to;
        }
        hb_buffer_destroy(buffer);
    }

    const QList<ShapedItem> &items() const { return m_items; }
    const QList<ShapedGlyph> &glyphs() const { return m_glyphs; }
    int itemOf(int position) const { return m_itemOf[position]; }
    // The first glyph of the cluster that draws the character, counted in its item.
    int logCluster(int position) const { return m_logClusters[position]; }

    // The glyphs that draw the characters [from, to) of an item, in the paragraph's glyphs.
    std::pair<int, int> glyphRange(const ShapedItem &item, int from, int to) const {
        const int first = item.glyphFrom + m_logClusters[from];
        const int last = to >= item.to ? item.glyphTo : item.glyphFrom + m_logClusters[to];
        return {first, last};
    }

    // The line from this character at this width, as Qt's layout breaks it: after the spaces that
    // follow a word, a word being taken when the line with it fits. Its last glyph's overhang
    // counts in that only when the font's widest overhang could reach past the edge. The line
    // that results is measured with the overhang of the glyph Qt's layout looks at last (not
    // always one on the line); when it is wider than the width so measured, the line is laid out
    // again broken between any two characters read as two (a word wider than the line, for one).
    // No word that ends after `limit` is taken (the line then ends where it would at the widest
    // width that keeps that word off it).
    LineFit fit(int from, Fixed width, int limit, bool anywhere = false) const {
        struct Part {
            int length = 0;
            Fixed width = 0;
        };
        Part line, word, spaces;
        Fixed rightBearing = kNotMeasured;
        quint32 previousGlyph = 0;
        const platform::ShapingFont *previousFont = nullptr;
        bool endsInSpace = true;
        const int n = int(m_text.size());
        int pos = from;
        int item = from < n ? m_itemOf[from] : int(m_items.size());

        auto overhang = [&] { return rightBearing == kNotMeasured ? 0 : -rightBearing; };
        auto newWidth = [&] { return line.width + word.width + spaces.width + overhang(); };
        auto full = [&] {
            if (line.length && (newWidth() > width || pos > limit))
                return true;
            line.length += word.length + spaces.length;
            line.width += word.width + spaces.width;
            word = {};
            spaces = {};
            return false;
        };
        // The glyph Qt's layout takes for the character before pos: the glyph of that index in the
        // item at hand (the item before, when pos starts one, is not looked at).
        auto glyphBefore = [&](const ShapedItem &current) -> quint32 {
            if (pos <= 0)
                return 0;
            const int index = m_logClusters[pos - 1];
            return index < current.glyphTo - current.glyphFrom ? m_glyphs[current.glyphFrom + index].id : 0;
        };
        auto bearingOf = [](const platform::ShapingFont *font, quint32 glyph) {
            return Fixed(qMin(0, font->rightBearing(glyph)));
        };
        auto addCluster = [&](const ShapedItem &current, Part &part) {
            int glyph = m_logClusters[pos];
            do {
                ++pos;
                ++part.length;
            } while (pos < current.to && m_logClusters[pos] == glyph);
            const int count = current.glyphTo - current.glyphFrom;
            do {
                part.width += m_glyphs[current.glyphFrom + glyph].advance;
                ++glyph;
            } while (glyph < count && !m_glyphs[current.glyphFrom + glyph].clusterStart);
        };

        bool found = false;
        while (item < m_items.size() && !found) {
            rightBearing = kNotMeasured;
            const ShapedItem &current = m_items[item];
            const Fixed leastBearing = toFixed(current.font->minimumRightBearing());
            if (isBreakableSpace(m_text[pos])) {
                endsInSpace = true;
                while (pos < current.to && isBreakableSpace(m_text[pos]))
                    addCluster(current, spaces);
                if (spaces.width > width) {
                    spaces.width = width; // spaces that fall out of the line
                    found = true;
                    break;
                }
            } else {
                endsInSpace = false;
                bool wordEnds = false;
                previousGlyph = glyphBefore(current);
                previousFont = current.font;
                do {
                    addCluster(current, word);
                    if (pos >= n || isBreakableSpace(m_text[pos])) {
                        wordEnds = true;
                        break;
                    }
                    if (anywhere && isGraphemeBoundary(pos))
                        break;
                } while (pos < current.to);
                if (wordEnds || anywhere) {
                    const Fixed before = rightBearing;
                    if (newWidth() + qAbs(leastBearing) > width) {
                        if (const quint32 glyph = glyphBefore(current))
                            rightBearing = bearingOf(current.font, glyph);
                    }
                    if (full()) {
                        if (before != kNotMeasured)
                            rightBearing = before;
                        else if (previousGlyph > 0)
                            rightBearing = bearingOf(previousFont, previousGlyph);
                        found = true;
                        break;
                    }
                }
                previousGlyph = glyphBefore(current);
                previousFont = current.font;
            }
            if (pos >= current.to)
                ++item;
        }
        if (!found)
            full();

        LineFit result;
        result.textAdvance = line.width;
        if (rightBearing == kNotMeasured && !endsInSpace && pos > 0) {
            const ShapedItem &current = m_items[m_itemOf[pos - 1]];
            if (const quint32 glyph = glyphBefore(current))
                rightBearing = bearingOf(current.font, glyph);
        }
        line.width += overhang();
        if (line.length == 0) {
            line.length += word.length;
            line.width += word.width;
        }
        if (!anywhere && line.width > width)
            return fit(from, width, limit, true);
        result.length = line.length;
        result.textWidth = line.width;
        result.trailingSpaces = spaces.length;
        return result;
    }

private:
    // Between two characters that the user sees as two: where a word too wide for the line is
    // broken. Found once, when first needed (a line that cannot break between words is rare).
    bool isGraphemeBoundary(int position) const {
        if (m_graphemeBoundaries.isEmpty()) {
            m_graphemeBoundaries.fill(false, m_text.size() + 1);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
            for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
                m_graphemeBoundaries[at] = true;
        }
        return m_graphemeBoundaries[position];
    }

    void shape(hb_buffer_t *buffer, const ShapedItem &item, const hb_feature_t &kerning) {
        const int length = item.to - item.from;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(m_text.utf16()) + item.from, length, 0,
                            length);
        const bool backward = item.level % 2;
        hb_buffer_set_direction(buffer, backward ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, scriptAt(item.from, item.to));
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(item.font->hbFont(), buffer, &kerning, 1);
        // Kept in reading order, as Qt keeps them.
        if (backward)
            hb_buffer_reverse(buffer);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        int position = 0;
        uint lastCluster = ~0u;
        int lastGlyph = 0;
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph glyph;
            glyph.id = infos[i].codepoint;
            glyph.advance = positions[i].x_advance;
            glyph.x = positions[i].x_offset;
            glyph.y = positions[i].y_offset;
            const uint cluster = infos[i].cluster;
            if (cluster != lastCluster) {
                glyph.clusterStart = true;
                // Characters map to the first glyph of their cluster.
                while (lastCluster++ < cluster && position < length)
                    m_logClusters[item.from + position++] = lastGlyph;
                lastGlyph = int(i);
                lastCluster = cluster;
            }
            m_glyphs.append(glyph);
        }
        while (position < length)
            m_logClusters[item.from + position++] = lastGlyph;
    }

    // The script of a stretch: that of its first letter of a script, or, for one of digits and
    // signs alone, that of the letters before it.
    hb_script_t scriptAt(int from, int to) const {
        hb_unicode_funcs_t *unicode = hb_unicode_funcs_get_default();
        auto scriptOf = [&](int i) { return hb_unicode_script(unicode, m_text[i].unicode()); };
        auto isReal = [](hb_script_t s) { return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED; };
        for (int i = from; i < to; ++i)
            if (isReal(scriptOf(i)))
                return scriptOf(i);
        for (int i = from - 1; i >= 0; --i)
            if (isReal(scriptOf(i)))
                return scriptOf(i);
        return HB_SCRIPT_COMMON;
    }

    const QString &m_text;
    QList<ShapedItem> m_items;
    QList<ShapedGlyph> m_glyphs;
    QList<int> m_logClusters;
    QList<int> m_itemOf;
    mutable QList<bool> m_graphemeBoundaries;
};

// The order items are drawn in, left to right (levels reversed from the highest down).
QList<int> visualOrder(const QList<int> &items, const QList<ShapedItem> &all) {
    QList<int> order = items;
    int highest = 0, lowestOdd = 255;
    for (const int i : items) {
        highest = qMax(highest, all[i].level);
        if (all[i].level % 2)
            lowestOdd = qMin(lowestOdd, all[i].level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (int i = 0; i < order.size();) {
            if (all[order[i]].level < level) {
                ++i;
                continue;
            }
            int j = i;
            while (j < order.size() && all[order[j]].level >= level)
                ++j;
            std::reverse(order.begin() + i, order.begin() + j);
            i = j;
        }
    }
    return order;
}

} // namespace

void JustifiedTextLayout::layoutShaped(qreal width) {
    const bool rtl = m_direction == Qt::RightToLeft;
    const Paragraph paragraph(m_text, m_runStarts, m_runs, rtl);
    const QList<ShapedItem> &items = paragraph.items();
    const QList<ShapedGlyph> &glyphs = paragraph.glyphs();
    const Fixed fullWidth = toFixed(width);
    const int n = int(m_text.size());

    qreal y = 0;
    for (int from = 0; from < n;) {
        LineFit line = paragraph.fit(from, fullWidth, n);
        // A line that would leave a verse's end mark (or a digit of its number) to start the next
        // ends instead at its break before the verse's last word, as the layout in Qt's engine
        // does below.
        if (const int end = from + line.length + line.trailingSpaces;
            end < n && staysWithPreviousWord(m_text[end]))
            if (const int before = breakBefore(from, end); before > from)
                line = paragraph.fit(from, fullWidth, before);

        // The items the line draws, and its height from their fonts.
        const int end = from + line.length;
        QList<int> onLine;
        Fixed ascent = 0, descent = 0, leading = 0;
        bool measured = false;
        for (int i = from < n ? paragraph.itemOf(from) : 0; i < items.size() && items[i].from < end; ++i) {
            onLine.append(i);
            const ShapingFont *font = items[i].font;
            const Fixed a = font->ascent(), d = font->descent(), l = font->leading();
            leading = measured ? qMax(leading + ascent, l + a) - qMax(ascent, a) : l;
            ascent = measured ? qMax(ascent, a) : a;
            descent = measured ? qMax(descent, d) : d;
            measured = true;
        }
        if (!measured && !items.isEmpty()) {
            const ShapingFont *font = items.last().font;
            ascent = font->ascent();
            descent = font->descent();
            leading = font->leading();
        }
        const Fixed height = ascent + descent + qMax<Fixed>(0, leading);
        const qreal lineHeight = qreal((height + 63) / 64); // whole pixels, as Qt gives a line
        const Fixed baseline = toFixed(y) + ascent;

        // Each glyph's place: the items left to right from where the line is aligned, the glyphs
        // of a right-to-left item from its right end.
        QHash<int, QPointF> placed; // by glyph
        Fixed x = rtl ? fullWidth - line.textAdvance : 0;
        for (const int i : visualOrder(onLine, items)) {
            const ShapedItem &item = items[i];
            const auto [first, last] =
                paragraph.glyphRange(item, qMax(from, item.from), qMin(end, item.to));
            Fixed itemWidth = 0;
            for (int g = first; g < last; ++g)
                itemWidth += glyphs[g].advance;
            Fixed pen = item.level % 2 ? x + itemWidth : x;
            for (int g = first; g < last; ++g) {
                if (item.level % 2)
                    pen -= glyphs[g].advance;
                placed.insert(g, QPointF(fromFixed(pen + glyphs[g].x), fromFixed(baseline + glyphs[g].y)));
                if (!(item.level % 2))
                    pen += glyphs[g].advance;
            }
            x += itemWidth;
        }

        Line entry;
        entry.rect = QRectF(0, y, m_width, lineHeight);
        entry.start = from;
        entry.length = line.length + line.trailingSpaces;
        entry.naturalWidth = fromFixed(line.textWidth);

        // The words of the line, run by run, each the glyphs of its characters.
        QList<LineWord> words;
        QList<qreal> gaps;
        for (int run = 0; run < m_runs.size(); ++run) {
            const int runFrom = qMax(from, m_runStarts[run]);
            const int runTo = qMin(end, m_runStarts[run] + int(m_runs[run].text.size()));
            const qsizetype firstWord = words.size();
            for (int p = runFrom; p < runTo;) {
                if (isGap(m_text[p])) {
                    const ShapedItem &item = items[paragraph.itemOf(p)];
                    const int g = item.glyphFrom + paragraph.logCluster(p);
                    if (placed.contains(g))
                        gaps.append(placed.value(g).x());
                    ++p;
                    continue;
                }
                int q = p;
                while (q < runTo && !isGap(m_text[q]))
                    ++q;
                QList<int> wordItems;
                for (int i = paragraph.itemOf(p); i < items.size() && items[i].from < q; ++i)
                    wordItems.append(i);
                QList<quint32> ids;
                QList<QPointF> positions;
                for (const int i : visualOrder(wordItems, items)) {
                    const ShapedItem &item = items[i];
                    const auto [first, last] = paragraph.glyphRange(item, qMax(p, item.from), qMin(q, item.to));
                    for (int g = first; g < last; ++g) {
                        ids.append(glyphs[g].id);
                        positions.append(placed.value(g));
                    }
                }
                if (!ids.isEmpty()) {
                    qreal left = positions.first().x(), right = left;
                    for (const QPointF &at : std::as_const(positions)) {
                        left = qMin(left, at.x());
                        right = qMax(right, at.x());
                    }
                    const ShapingFont &font = *m_runs[items[paragraph.itemOf(p)].run].shaping;
                    const auto extent = advanceExtent(
                        positions, [&](qsizetype i) { return fromFixed(font.advance(ids[i])); });
                    QGlyphRun run;
                    run.setRawFont(font.rawFont());
                    run.setGlyphIndexes(ids);
                    run.setPositions(positions);
                    words.append(
                        LineWord{run, items[paragraph.itemOf(p)].run, (left + right) / 2, p, q - p, extent});
                }
                p = q;
            }
            // As the words of a run come from Qt's layout: against the line's direction of growth.
            std::stable_sort(words.begin() + firstWord, words.end(), [rtl](const LineWord &a, const LineWord &b) {
                return rtl ? a.x > b.x : a.x < b.x;
            });
        }
        const int next = from + line.length + line.trailingSpaces;
        finishLine(entry, words, gaps, next >= n);
        y += lineHeight;
        from = next > from ? next : from + 1;
    }
    m_height = y;
}

bool JustifiedTextLayout::isGap(QChar c) {
    const char16_t u = c.unicode();
    // Not the thin and hair spaces: the text sets them inside words.
    return u == u' ' || u == u'\t' || u == 0x3000 || (u >= 0x2000 && u <= 0x2008 && u != 0x2007);
}

bool JustifiedTextLayout::staysWithPreviousWord(QChar c) {
    // The end-of-verse sign closes the verse before it, and the digits of its number go with it.
    return c.unicode() == 0x06DD || c.isDigit();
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

void JustifiedTextLayout::layout(qreal width) {
    m_width = width;
    m_height = 0;
    m_lines.clear();
    m_pieces.clear();
    m_gapGlyphs.clear();
    if (m_text.isEmpty())
        return;
    if (std::all_of(m_runs.cbegin(), m_runs.cend(), [](const Run &run) { return bool(run.shaping); })) {
        layoutShaped(width);
        return;
    }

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

// Qt may break after the gap before a character that belongs to the word before it (a verse's
// end mark; a digit of its number, when Qt has to break between letters); the line then ends at
// its break before that word instead, as at the widest width that ends it there, so that the two
// start the next line together. A line with no such break keeps Qt's.
void JustifiedTextLayout::keepWithPreviousWord(QTextLine &line, qreal width) const {
    auto endOf = [&line] { return line.textStart() + line.textLength(); };
    if (endOf() >= m_text.size() || !staysWithPreviousWord(m_text[endOf()]))
        return;
    const int before = breakBefore(line.textStart(), endOf());
    if (before <= line.textStart())
        return;
    qreal fits = 0, wide = width;
    while (wide - fits > 1.0 / 64) { // the precision of Qt's layout
        const qreal middle = (fits + wide) / 2;
        line.setLineWidth(middle);
        (endOf() <= before ? fits : wide) = middle;
    }
    line.setLineWidth(fits);
    if (endOf() != before)
        line.setLineWidth(width);
}

int JustifiedTextLayout::breakBefore(int from, int end) const {
    for (int p = end - 1; p > from; --p)
        if (isBreakableSpace(m_text[p - 1]) && !isBreakableSpace(m_text[p]) &&
            !staysWithPreviousWord(m_text[p]))
            return p;
    return from;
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
    const int end = entry.start + entry.length;

    // The words of the line, run by run: the glyphs of a run's part of the line are split at the
    // gap glyphs (asking Qt for each word's glyphs alone costs several times as much).
    using Word = LineWord;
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
                words.append(Word{word, run, (left + right) / 2, 0, 0, {}});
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
                        words.append(Word{g, run, g.positions().first().x(), start, length, {}});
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

    finishLine(entry, words, gaps, last);
}

// Stretches a justified line at the gaps between its words and keeps its pieces.
void JustifiedTextLayout::finishLine(Line &entry, QList<LineWord> &words, QList<qreal> gaps, bool last) {
    const bool rtl = m_direction == Qt::RightToLeft;
    entry.firstPiece = int(m_pieces.size());
    // Only the gaps between words take extra width, not those at the ends of the line.
    if (!words.isEmpty()) {
        qreal left = words.first().x, right = left;
        for (const LineWord &w : std::as_const(words)) {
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

    for (LineWord &word : words) {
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
        QRectF box;
        if (word.extent)
            box = QRectF(word.extent->first + shift, entry.rect.top(), word.extent->second - word.extent->first,
                         entry.rect.height());
        else if (!word.glyphs.positions().isEmpty()) {
            const auto [left, right] = advanceExtent(word.glyphs); // already moved by the shift
            box = QRectF(left, entry.rect.top(), right - left, entry.rect.height());
        }
        m_pieces.append(Piece{word.glyphs, box, word.run, int(m_lines.size()), word.start, word.length});
    }
    entry.pieceCount = int(m_pieces.size()) - entry.firstPiece;
    m_lines.append(entry);
}

void JustifiedTextLayout::draw(QPainter *painter, const QPointF &origin, const QRectF &clip, int markedKey,
                               const QColor &markColor) const {
    const QPen pen = painter->pen();
    const bool marks = markedKey >= 0 && markColor.isValid();
    int color = -2; // the run whose colour the pen has
    for (const Piece &piece : m_pieces) {
        // Marks may stand out of a word's advance box; half a line around it holds them.
        const qreal reach = piece.rect.height() / 2;
        if (!clip.isEmpty() && !clip.intersects(piece.rect.adjusted(-reach, -reach, reach, reach)))
            continue;
        if (piece.run != color) {
            color = piece.run;
            painter->setPen(marks && m_runs[piece.run].key == markedKey ? QPen(markColor) : pen);
        }
        painter->drawGlyphRun(origin, piece.glyphs);
    }
    painter->setPen(pen);
}

int JustifiedTextLayout::leadLineHeight(const JustifiedTextLayout *line) {
    if (!line || line->lines().isEmpty())
        return 0;
    // A third of a line apart from the text, as a printed copy sets its basmala.
    const qreal height = line->size().height();
    return int(std::ceil(height + height / line->lines().size() / 3));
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
