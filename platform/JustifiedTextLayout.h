#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPair>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLine;

namespace platform {

class ShapingFont;

// One paragraph of text in runs, each with its own font and a key saying what it belongs to,
// shaped and broken into lines once for a width. A justified line is stretched to both edges
// only at the gaps between its words: the glyphs of a word keep the places the font shaped
// them in (Qt's own justification of Arabic spreads the letters of words apart). Colours are
// not part of the layout, so a new look or a highlighted run needs no new layout.
class JustifiedTextLayout {
public:
    struct Run {
        QString text;
        QFont font;
        int key = -1; // what the run stands for (a verse); -1 for none
        // The font read for shaping without Qt's font database. When every run has one, the text
        // is shaped with HarfBuzz and broken into lines here, as Qt's own layout would break it;
        // otherwise Qt lays it out in `font`.
        std::shared_ptr<const ShapingFont> shaping;
    };

    // A word, or the part of a word within one run, as drawn.
    struct Piece {
        QGlyphRun glyphs; // positions in layout coordinates
        QRectF rect;      // its advance box on its line
        int run = 0;
        int line = 0;
        int start = 0; // in text()
        int length = 0;
    };

    struct Line {
        QRectF rect; // the full line: the layout's width, the line's height
        int start = 0;
        int length = 0;
        qreal naturalWidth = 0;
        int gaps = 0;    // gaps between words that took extra width
        qreal extra = 0; // width added to each of them
        int firstPiece = 0;
        int pieceCount = 0;
    };

    JustifiedTextLayout() = default;
    JustifiedTextLayout(QList<Run> runs, Qt::LayoutDirection direction, bool justified = true);

    // Shapes the text and breaks it into lines of this width (all but the paragraph's last
    // line are justified when the layout is).
    void layout(qreal width);

    const QList<Run> &runs() const { return m_runs; }
    const QString &text() const { return m_text; }
    int runStart(int run) const { return m_runStarts.value(run); }
    Qt::LayoutDirection direction() const { return m_direction; }
    bool isJustified() const { return m_justified; }

    qreal width() const { return m_width; }
    QSizeF size() const { return QSizeF(m_width, m_height); }
    const QList<Line> &lines() const { return m_lines; }
    const QList<Piece> &pieces() const { return m_pieces; }

    // Draws the pieces that meet the clip (layout coordinates; an empty clip draws all) in the
    // painter's pen, those of the runs with the marked key (none for -1) in the mark's colour.
    // Drawing changes nothing in the layout, so one layout serves every look and mark.
    void draw(QPainter *painter, const QPointF &origin, const QRectF &clip = QRectF(), int markedKey = -1,
              const QColor &markColor = QColor()) const;

    // The key of the run drawn at a point (layout coordinates), or -1. A point in the gap
    // between two words belongs to the nearer word of that line.
    int keyAt(const QPointF &point) const;
    // Where a key's runs are drawn: one rectangle per line they reach.
    QList<QRectF> rectsForKey(int key) const;

    // The room a one-line layout set as a lead line above a text takes there (a surah's basmala
    // over its verses): its height and a third of a line's below it; 0 for none.
    static int leadLineHeight(const JustifiedTextLayout *line);

    // Characters that separate words: lines break and stretch there.
    static bool isGap(QChar c);
    // Characters that never start a line: they stay with the word before them.
    static bool staysWithPreviousWord(QChar c);

private:
    struct LineWord;
    void layoutShaped(qreal width);
    void keepWithPreviousWord(QTextLine &line, qreal width) const;
    // Where a line from `from` breaks last before `end` between words, the next not one that
    // stays with the word before it; `from` when it has no such break.
    int breakBefore(int from, int end) const;
    void addLine(const QTextLine &line, bool last);
    void finishLine(Line &entry, QList<LineWord> &words, QList<qreal> gaps, bool last);
    QList<quint32> gapGlyphs(const QRawFont &font);

    QList<Run> m_runs;
    QList<int> m_runStarts;
    QString m_text;
    QString m_gapCharacters; // the gap characters the text uses
    QList<QPair<QRawFont, QList<quint32>>> m_gapGlyphs;
    Qt::LayoutDirection m_direction = Qt::RightToLeft;
    bool m_justified = true;
    qreal m_width = 0;
    qreal m_height = 0;
    QList<Line> m_lines;
    QList<Piece> m_pieces;
};

} // namespace platform
