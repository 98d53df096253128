#include "readers/ChunkTextView.h"

#include "platform/JustifiedTextView.h"

#include <QMouseEvent>
#include <QScrollBar>

ChunkTextView::ChunkTextView(QWidget *parent) : QScrollArea(parent), m_text(new platform::JustifiedTextView) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolled by a drag of the text, the wheel and the keys, as the page reader's page is.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_text->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    setWidget(m_text);
    // The page's background shows through (the scroll area would fill it).
    m_text->setAutoFillBackground(false);
}

void ChunkTextView::setTextLayout(std::shared_ptr<const platform::JustifiedTextLayout> layout) {
    m_text->setTextLayout(std::move(layout));
    m_text->resize(m_text->sizeHint());
    m_text->update();
}

const std::shared_ptr<const platform::JustifiedTextLayout> &ChunkTextView::textLayout() const {
    return m_text->textLayout();
}

void ChunkTextView::clear() {
    m_text->setTextLayout(nullptr);
    verticalScrollBar()->setValue(0);
}

int ChunkTextView::textWidth() const {
    return qMax(1, width() - 2 * kMargin);
}

int ChunkTextView::keyAtGlobal(const QPoint &global) const {
    if (!m_text->isVisible())
        return -1;
    const QPoint local = m_text->mapFromGlobal(global);
    if (!m_text->rect().contains(local) || !viewport()->rect().contains(viewport()->mapFromGlobal(global)))
        return -1;
    return m_text->keyAt(local);
}

QList<QRect> ChunkTextView::rectsForKey(int key) const {
    QList<QRect> rects;
    for (const QRect &rect : m_text->rectsForKey(key))
        rects << QRect(m_text->mapTo(this, rect.topLeft()), rect.size());
    return rects;
}

void ChunkTextView::mousePressEvent(QMouseEvent *event) {
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->globalPosition().toPoint();
    m_lastY = m_pressAt.y();
    QScrollArea::mousePressEvent(event);
}

void ChunkTextView::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressed) {
        const QPoint at = event->globalPosition().toPoint();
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
    m_pressed = false;
    QScrollArea::mouseReleaseEvent(event);
    if (tapped) {
        const int key = keyAtGlobal(at);
        if (key >= 0)
            emit keyTapped(key);
    }
}
