/*
 * Draws one QImage, stretched to the widget or fitted and centred with its proportions kept, and a
 * twelve-spoke spinner driven by a timer. Setting an image by name records that name, while a raw
 * image clears it. Starting and stopping the spinner also show and hide it. Both widgets let mouse
 * events pass through to what lies beneath.
 */
#include "platform/ImageView.h"

#include "platform/Image.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace platform {

ImageView::ImageView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QImage &image, QWidget *parent) : ImageView(parent) {
    m_image = image;
}

void ImageView::setImage(const QImage &image) {
    m_image = image;
    m_name.clear();
    update();
}

void ImageView::setImageNamed(const QString &name) {
    m_image = Image::named(name).toImage();
    m_name = name;
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    update();
}

QRectF ImageView::imageRect() const {
    const QRectF bounds = rect();
    if (m_image.isNull() || m_mode == ContentMode::ScaleToFill)
        return bounds;
    QSizeF size = m_image.size();
    // A 200x100 image in a 100x100 view becomes 100x50 and is centred, drawn from y 25 to 75.
    size.scale(bounds.size(), Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void ImageView::paintEvent(QPaintEvent *) {
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_image);
}

// ---- activity indicator

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 80;
} // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(20, 20);
    m_timer->setInterval(kStepMs);
    // Each tick advances the darkest spoke by one and wraps after 11 back to 0.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
    // Stays hidden until startAnimating, so an idle indicator takes no space on screen.
    hide();
}

void ActivityIndicatorView::setColor(const QColor &color) {
    m_color = color;
    update();
}

void ActivityIndicatorView::startAnimating() {
    m_timer->start();
    show();
}

void ActivityIndicatorView::stopAnimating() {
    m_timer->stop();
    hide();
}

bool ActivityIndicatorView::isAnimating() const {
    return m_timer->isActive();
}

void ActivityIndicatorView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The alpha factor runs from 0.25 to 1.0; at step 3, spoke 2 is fully opaque and spoke 3
        // is at a quarter.
        QColor spoke = m_color;
        // The newest spoke is the darkest; the others fade behind it.
        spoke.setAlphaF(m_color.alphaF() *
                        (0.25 + 0.75 * ((i - m_step + kSpokes) % kSpokes) / double(kSpokes - 1)));
        // At the default 20 x 20 the radius is 10 and the pen about 2.2 wide; 1.5 is the minimum.
        painter.setPen(QPen(spoke, std::max(1.5, radius / 4.5), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * i / kSpokes;
        // Each spoke runs from 45% to 90% of the radius, 4.5 to 9 pixels at the default size.
        painter.drawLine(QPointF(std::cos(angle), std::sin(angle)) * radius * 0.45,
                         QPointF(std::cos(angle), std::sin(angle)) * radius * 0.9);
    }
}

} // namespace platform
