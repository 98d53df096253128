/*
 * Shrinks the drawn font of a plain single-line label whose text overflows its contents width,
 * working out the fitted font afresh at each paint; word-wrapped, rich and already fitting text is
 * left to QLabel. The minimum size hint scales only the text's share of the width.
 */
#include "platform/FittingLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace platform {

FittingLabel::FittingLabel(QWidget *parent) : QLabel(parent) {}

void FittingLabel::setMinimumScaleFactor(double factor) {
    // Held between 0.1 and 1.0, where 1.0 never shrinks; the layout is told because the minimum
    // size hint depends on it.
    m_leastScale = qBound(0.1, factor, 1.0);
    updateGeometry();
    update();
}

QFont FittingLabel::scaled(double factor) const {
    QFont fitted = font();
    // A pixel-sized font stays in whole pixels, at least one; a point-sized one scales its point
    // size.
    if (fitted.pixelSize() > 0)
        fitted.setPixelSize(qMax(1, int(fitted.pixelSize() * factor)));
    else
        fitted.setPointSizeF(fitted.pointSizeF() * factor);
    return fitted;
}

QFont FittingLabel::fittedFont() const {
    const QString shown = text();
    const double room = contentsRect().width() - 2 * margin();
    const double advance = QFontMetricsF(font()).horizontalAdvance(shown);
    if (shown.isEmpty() || wordWrap() || room <= 0 || advance <= room)
        return font();
    // From the share the width allows, down in small steps until the shaped text fits.
    double factor = qMax(m_leastScale, room / advance);
    QFont fitted = scaled(factor);
    while (factor > m_leastScale && QFontMetricsF(fitted).horizontalAdvance(shown) > room) {
        factor = qMax(m_leastScale, factor - 0.02);
        fitted = scaled(factor);
    }
    return fitted;
}

QSize FittingLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    if (text().isEmpty() || wordWrap())
        return whole;
    const QFontMetrics least(scaled(m_leastScale));
    const int spare = whole.width() - fontMetrics().horizontalAdvance(text());
    return QSize(least.horizontalAdvance(text()) + qMax(0, spare), whole.height());
}

void FittingLabel::paintEvent(QPaintEvent *event) {
    const QFont fitted = fittedFont();
    if (fitted == font() || textFormat() == Qt::RichText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(fitted);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), text(), foregroundRole());
}

} // namespace platform
