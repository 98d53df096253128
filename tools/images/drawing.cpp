/*
 * Holds the drawing helpers the image tool shares. save renders a Draw callback into a transparent
 * PNG, and fitted shrinks a font until a text fits. titleFontFamily registers the bundled title
 * font. The tile helpers paint the frame and the foot of the index buttons in units u, so the same
 * figures scale to any tile size.
 */
#include "drawing.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>

#include <cstdio>

namespace drawing {

bool save(const QString &dir, const QString &name, QSize size, const Draw &draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        draw(painter, QSizeF(size));
    }
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QFont fitted(const QString &family, double pixels, const QString &text, double width) {
    QFont font(family);
    font.setPixelSize(qMax(1, int(pixels)));
    // The font shrinks one pixel at a time but stops at 8, so a text too wide even at 8 pixels
    // comes back at 8 and overflows. A starting size below 8 is kept as given, and truncated to at
    // least 1.
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QString titleFontFamily(const QString &resourcesDir) {
    const QString fontFile = QDir(resourcesDir).filePath(QStringLiteral("noorehira.ttf"));
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(fontFile));
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load the title font %s\n", qPrintable(fontFile));
        return {};
    }
    return families.first();
}

void drawTileFrame(QPainter &p, double w, double h, double u, const QColor &top, const QColor &bottom) {
    // The tile is inset by 1.5u on each side, so the 2u outer pen, centred on the edge, stays
    // inside the image.
    const QRectF tile(1.5 * u, 1.5 * u, w - 3 * u, h - 3 * u);
    QLinearGradient paper(0, 0, 0, h);
    paper.setColorAt(0, top);
    paper.setColorAt(1, bottom);
    p.setPen(QPen(kGold.darker(110), 2 * u));
    p.setBrush(paper);
    p.drawRoundedRect(tile, 10 * u, 10 * u);
    p.setPen(QPen(kGold, 0.8 * u));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile.adjusted(5 * u, 5 * u, -5 * u, -5 * u), 7 * u, 7 * u);
}

void drawTileFoot(QPainter &p, double w, double h, double u) {
    p.setPen(QPen(kGold, 1 * u));
    p.drawLine(QPointF(w * 0.3, h - 18 * u), QPointF(w * 0.7, h - 18 * u));
}

} // namespace drawing
