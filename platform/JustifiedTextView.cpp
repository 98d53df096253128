/*
 * Draws a shared, prebuilt paragraph layout inside the widget's contents rectangle, with an
 * optional lead layout centred above it. The text's origin sits below the lead's room, and keyAt,
 * rectsForKey, sizeHint and paintEvent all go through that one origin, so hit tests, rectangles,
 * size and drawing agree. Colour and opacity setters only repaint, while the layout setters also
 * call updateGeometry because the size depends on them.
 */
#include "platform/JustifiedTextView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace platform {

JustifiedTextView::JustifiedTextView(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void JustifiedTextView::setTextLayout(std::shared_ptr<const JustifiedTextLayout> layout) {
    m_layout = std::move(layout);
    updateGeometry();
    update();
}

void JustifiedTextView::setLeadLine(std::shared_ptr<const JustifiedTextLayout> line) {
    // Lead lines are compared by pointer, so passing the same shared layout again skips the
    // geometry update and repaint.
    if (line == m_lead)
        return;
    m_lead = std::move(line);
    updateGeometry();
    update();
}

void JustifiedTextView::setTextOpacity(double opacity) {
    opacity = qBound(0.0, opacity, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void JustifiedTextView::setInk(const QColor &ink) {
    if (ink == m_ink)
        return;
    m_ink = ink;
    update();
}

QColor JustifiedTextView::ink() const {
    return m_ink.isValid() ? m_ink : palette().color(foregroundRole());
}

void JustifiedTextView::setMarkedKey(int key, const QColor &color) {
    // Every negative key is folded to -1, so two different negatives count as the same "none" and
    // cause no repaint.
    if (key < 0)
        key = -1;
    if (key == m_markedKey && color == m_markColor)
        return;
    m_markedKey = key;
    m_markColor = color;
    update();
}

QColor JustifiedTextView::colorOfKey(int key) const {
    // An invalid mark colour falls back to the ink, as does any key other than the marked one.
    return key >= 0 && key == m_markedKey && m_markColor.isValid() ? m_markColor : ink();
}

int JustifiedTextView::leadLineHeightOf(const JustifiedTextLayout *line) {
    return JustifiedTextLayout::leadLineHeight(line);
}

int JustifiedTextView::leadLineHeight() const {
    return leadLineHeightOf(m_lead.get());
}

QPoint JustifiedTextView::textOrigin() const {
    return contentsRect().topLeft() + QPoint(0, leadLineHeight());
}

int JustifiedTextView::keyAt(const QPoint &point) const {
    // Points above the origin fall on the lead line, so they always give -1.
    if (!m_layout || point.y() < textOrigin().y())
        return -1;
    return m_layout->keyAt(QPointF(point - textOrigin()));
}

QList<QRect> JustifiedTextView::rectsForKey(int key) const {
    QList<QRect> rects;
    if (!m_layout)
        return rects;
    for (const QRectF &r : m_layout->rectsForKey(key))
        rects.append(r.translated(textOrigin()).toAlignedRect());
    return rects;
}

QSize JustifiedTextView::sizeHint() const {
    const QMargins m = contentsMargins();
    const int lead = leadLineHeight();
    if (!m_layout)
        return QSize(m.left() + m.right(), lead + m.top() + m.bottom());
    // The width is rounded up, so a 300.2 layout asks for 301 pixels and loses nothing.
    return QSize(int(std::ceil(m_layout->width())) + m.left() + m.right(),
                 lead + int(std::ceil(m_layout->size().height())) + m.top() + m.bottom());
}

void JustifiedTextView::paintEvent(QPaintEvent *event) {
    if (!m_layout && !m_lead)
        return;
    QPainter painter(this);
    painter.setPen(ink());
    painter.setOpacity(m_opacity);
    if (m_lead) {
        // Centred on the text's column, line by line as the layout set them right-aligned.
        const QRect column = contentsRect();
        for (const JustifiedTextLayout::Line &line : m_lead->lines()) {
            // With a line rect 300 wide and a natural width of 200, the shift is 50. Moving the
            // origin left by 50 centres the 200 of text in the column instead of leaving it
            // against the right edge.
            const qreal shift = (line.rect.width() - line.naturalWidth) / 2;
            const QPointF origin(column.left() + (column.width() - m_lead->width()) / 2 - shift,
                                 column.top());
            // Each line is clipped to its own rect, so this pass draws only that line's pieces
            // with that line's shift.
            m_lead->draw(&painter, origin, line.rect);
        }
    }
    if (m_layout) {
        const QPointF origin = textOrigin();
        // The damaged rectangle is moved into layout coordinates, so only pieces that meet it are
        // drawn.
        m_layout->draw(&painter, origin, QRectF(event->rect()).translated(-origin), m_markedKey, m_markColor);
    }
}

} // namespace platform
