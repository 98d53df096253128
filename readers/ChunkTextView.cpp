/*
 * Wraps a JustifiedTextView in a scroll area that shows no bars, and scrolls it itself. The
 * margins are a base of kMargin, a side margin that grows with the width, and top and bottom
 * insets for the bars lying over the view. After every change to the margins or the layout, the
 * text is resized to its size hint, so the scroll range follows. Presses, moves and releases tell
 * a drag from a tap, and a tap becomes keyTapped through the text's key lookup.
 */
#include "readers/ChunkTextView.h"

#include "platform/JustifiedTextView.h"

#include <QMouseEvent>
#include <QScrollBar>

ChunkTextView::ChunkTextView(QWidget *parent) : QScrollArea(parent), m_text(new platform::JustifiedTextView) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by a drag of the text, the wheel and the keys, as the page reader's page is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: the text keeps the height of its own hint, which is what makes it taller than
    // the viewport and able to scroll.
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    applyMargins();
    setWidget(m_text);
    // The page's background shows through (the scroll area would fill it).
    m_text->setAutoFillBackground(false);
}

void ChunkTextView::setTextLayout(std::shared_ptr<const platform::JustifiedTextLayout> layout) {
    m_text->setTextLayout(std::move(layout));
    // A new layout changes the text's height; resizing to the hint updates the scroll range.
    m_text->resize(m_text->sizeHint());
    m_text->update();
}

void ChunkTextView::setLeadLine(std::shared_ptr<const platform::JustifiedTextLayout> line) {
    m_text->setLeadLine(std::move(line));
    m_text->resize(m_text->sizeHint());
}

void ChunkTextView::applyMargins() {
    const int side = sideMargin();
    m_text->setContentsMargins(side, kMargin + m_insetTop, side, kMargin + m_insetBottom);
}

int ChunkTextView::sideMargin() const {
    // Example: a 1000-pixel-wide view gives 1000/50+5 = 25; below 400 pixels the 12-pixel floor
    // holds.
    return qMax(kMargin, width() / 50 + 5);
}

void ChunkTextView::resizeEvent(QResizeEvent *event) {
    const int side = sideMargin();
    // Resizes that leave the side margin unchanged skip resetting the margins and size.
    if (m_text->contentsMargins().left() != side) {
        applyMargins();
        m_text->resize(m_text->sizeHint());
    }
    QScrollArea::resizeEvent(event);
}

void ChunkTextView::setInsets(int top, int bottom) {
    top = qMax(0, top);
    bottom = qMax(0, bottom);
    if (top == m_insetTop && bottom == m_insetBottom)
        return;
    // Example: top inset 40 to 60 with value 100: the text moves 20 down inside the widget, so the
    // value becomes 120 and the screen shows the same lines.
    const int shift = top - m_insetTop;
    const int value = verticalScrollBar()->value();
    m_insetTop = top;
    m_insetBottom = bottom;
    applyMargins();
    m_text->resize(m_text->sizeHint());
    // Text read from its first line keeps it in sight; elsewhere it stays where it is on screen.
    verticalScrollBar()->setValue(value == 0 ? 0 : value + shift);
}

void ChunkTextView::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

void ChunkTextView::ensureShown(const QRect &rect) {
    if (rect.isEmpty())
        return;
    const int bandTop = m_insetTop;
    // The band is the viewport between the insets; the rectangle is made relative to the viewport
    // by subtracting the viewport's y in this view.
    const int bandBottom = viewport()->height() - m_insetBottom;
    QScrollBar *bar = verticalScrollBar();
    const int top = rect.top() - viewport()->y();
    const int bottom = rect.bottom() + 1 - viewport()->y();
    int delta = 0;
    // Example: band 50 to 550, rect 100 to 700 is taller than 500, so delta = 100-50 = 50 brings
    // its top to the band's top.
    if (top < bandTop || bottom - top > bandBottom - bandTop)
        delta = top - bandTop;
    else if (bottom > bandBottom)
        delta = bottom - bandBottom;
    if (delta)
        bar->setValue(bar->value() + delta);
}

const std::shared_ptr<const platform::JustifiedTextLayout> &ChunkTextView::textLayout() const {
    return m_text->textLayout();
}

void ChunkTextView::clear() {
    m_text->setTextLayout(nullptr);
    verticalScrollBar()->setValue(0);
}

int ChunkTextView::textWidth() const {
    // At least 1, so a layout is never asked for a zero or negative width.
    return qMax(1, width() - 2 * sideMargin());
}

int ChunkTextView::keyAtGlobal(const QPoint &global) const {
    // A hidden text, or a point off the text or outside the viewport (text scrolled out of sight),
    // gives -1.
    if (!m_text->isVisible())
        return -1;
    const QPoint local = m_text->mapFromGlobal(global);
    if (!m_text->rect().contains(local) || !viewport()->rect().contains(viewport()->mapFromGlobal(global)))
        return -1;
    return m_text->keyAt(local);
}

QList<QRect> ChunkTextView::rectsForKey(int key) const {
    QList<QRect> rects;
    // Each rectangle is moved from the text widget's coordinates into this view's, keeping its
    // size.
    for (const QRect &rect : m_text->rectsForKey(key))
        rects << QRect(m_text->mapTo(this, rect.topLeft()), rect.size());
    return rects;
}

void ChunkTextView::mousePressEvent(QMouseEvent *event) {
    // Only a left press can drag or tap; the press point is kept for the tap test, and m_lastY for
    // each drag step.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->globalPosition().toPoint();
    m_lastY = m_pressAt.y();
    QScrollArea::mousePressEvent(event);
}

void ChunkTextView::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressed) {
        const QPoint at = event->globalPosition().toPoint();
        // dy is the step since the last move: dragging 10 pixels down lowers the value by 10,
        // showing earlier text.
        const int dy = at.y() - m_lastY;
        m_lastY = at.y();
        // Mostly vertical: the text follows the finger; sideways moves are the swipes'.
        if (qAbs(at.y() - m_pressAt.y()) > qAbs(at.x() - m_pressAt.x()))
            verticalScrollBar()->setValue(verticalScrollBar()->value() - dy);
    }
    QScrollArea::mouseMoveEvent(event);
}

void ChunkTextView::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = event->globalPosition().toPoint();
    const bool tapped =
        m_pressed && event->button() == Qt::LeftButton && (at - m_pressAt).manhattanLength() <= 10;
    // Cleared before the base handler and the signal, so moves after the release do not drag.
    m_pressed = false;
    QScrollArea::mouseReleaseEvent(event);
    if (tapped) {
        const int key = keyAtGlobal(at);
        if (key >= 0)
            emit keyTapped(key);
    }
}
