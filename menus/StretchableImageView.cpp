/*
 * Paints a named pixmap over the whole widget: its top cap band keeps its own height while the
 * rest stretches vertically, and both stretch across the width.
 */
#include "menus/StretchableImageView.h"

#include "platform/Image.h"

#include <QPainter>

StretchableImageView::StretchableImageView(const QString &imageName, int topCapHeight, QWidget *parent)
    : QWidget(parent), m_name(imageName), m_image(platform::Image::named(imageName)),
      m_topCap(qMax(0, topCapHeight)) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // a background: taps belong to the row
}

void StretchableImageView::paintEvent(QPaintEvent *) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cap is clamped to both the view and the image height: a cap of 5 on a 3-pixel view
    // becomes 3, and the lower part then gets zero height.
    const int cap = qMin(m_topCap, qMin(height(), m_image.height()));
    if (cap > 0)
        painter.drawPixmap(QRect(0, 0, width(), cap), m_image, QRect(0, 0, m_image.width(), cap));
    painter.drawPixmap(QRect(0, cap, width(), height() - cap), m_image,
                       QRect(0, cap, m_image.width(), m_image.height() - cap));
}
