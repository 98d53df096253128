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

int JustifiedTextView::keyAt(const QPoint &point) const {
    if (!m_layout)
        return -1;
    return m_layout->keyAt(QPointF(point - contentsRect().topLeft()));
}

QList<QRect> JustifiedTextView::rectsForKey(int key) const {
    QList<QRect> rects;
    if (!m_layout)
        return rects;
    for (const QRectF &r : m_layout->rectsForKey(key))
        rects.append(r.translated(contentsRect().topLeft()).toAlignedRect());
    return rects;
}

QSize JustifiedTextView::sizeHint() const {
    const QMargins m = contentsMargins();
    if (!m_layout)
        return QSize(m.left() + m.right(), m.top() + m.bottom());
    return QSize(int(std::ceil(m_layout->width())) + m.left() + m.right(),
                 int(std::ceil(m_layout->size().height())) + m.top() + m.bottom());
}

void JustifiedTextView::paintEvent(QPaintEvent *event) {
    if (!m_layout)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QPointF origin = contentsRect().topLeft();
    m_layout->draw(&painter, origin, QRectF(event->rect()).translated(-origin));
}

} // namespace platform
