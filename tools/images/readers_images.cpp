#include "readers_images.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kGreen(0x0f, 0x3d, 0x2e);
const QColor kCream(0xf6, 0xef, 0xdc);
const QColor kGold(0xb8, 0x93, 0x3f);

using Draw = std::function<void(QPainter &, const QSizeF &)>;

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
    while (font.pixelSize() > 8 && QFontMetricsF(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// A part button: a green tile with a gold frame, a circle holding the number and the word under
// it; the hizb's tiles are cream, so that the two indexes tell apart at a glance.
Draw partTile(int number, const QString &word, const QString &family, bool green) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height(), u = w / 126.0;
        const QColor paperTop = green ? kGreen.lighter(130) : kCream.lighter(104);
        const QColor paperBottom = green ? kGreen : kCream.darker(106);
        const QColor ink = green ? kCream : kGreen;
        const QRectF tile(1.5 * u, 1.5 * u, w - 3 * u, h - 3 * u);
        QLinearGradient paper(0, 0, 0, h);
        paper.setColorAt(0, paperTop);
        paper.setColorAt(1, paperBottom);
        p.setPen(QPen(kGold.darker(110), 2 * u));
        p.setBrush(paper);
        p.drawRoundedRect(tile, 10 * u, 10 * u);
        p.setPen(QPen(kGold, 0.8 * u));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(tile.adjusted(5 * u, 5 * u, -5 * u, -5 * u), 7 * u, 7 * u);

        const QPointF centre(w / 2, 62 * u);
        p.setPen(QPen(kGold, 2 * u));
        p.setBrush(green ? kCream : kGreen);
        p.drawEllipse(centre, 34 * u, 34 * u);
        QFont digits(family);
        digits.setPixelSize(int(30 * u));
        digits.setBold(true);
        p.setFont(digits);
        p.setPen(green ? kGreen : kCream);
        p.drawText(QRectF(centre.x() - 34 * u, centre.y() - 30 * u, 68 * u, 60 * u), Qt::AlignCenter,
                   QString::number(number));

        p.setPen(ink);
        p.setFont(fitted(family, 30 * u, word, w - 24 * u));
        p.drawText(QRectF(0, 108 * u, w, 50 * u), Qt::AlignCenter, word);
        p.setPen(QPen(kGold, 1 * u));
        p.drawLine(QPointF(w * 0.3, h - 18 * u), QPointF(w * 0.7, h - 18 * u));
    };
}

} // namespace

bool drawReaderImages(const QString &out, const QString &resourcesDir) {
    if (!QGuiApplication::instance()) {
        std::fprintf(stderr, "the reader images need the application the menu images made\n");
        return false;
    }
    const QString fontFile = QDir(resourcesDir).filePath(QStringLiteral("noorehira.ttf"));
    const QStringList families =
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(fontFile));
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load the title font %s\n", qPrintable(fontFile));
        return false;
    }
    const QString family = families.first();
    bool ok = true;
    for (int juz = 1; juz <= 30; ++juz) {
        const Draw tile = partTile(juz, QStringLiteral("الجزء"), family, true);
        ok &= save(out, QStringLiteral("p%1.png").arg(juz), QSize(126, 183), tile);
        ok &= save(out, QStringLiteral("p%1pad.png").arg(juz), QSize(200, 292), tile);
    }
    for (int hizb = 1; hizb <= 60; ++hizb) {
        const Draw tile = partTile(hizb, QStringLiteral("الحزب"), family, false);
        ok &= save(out, QStringLiteral("h_%1.png").arg(hizb), QSize(126, 183), tile);
        ok &= save(out, QStringLiteral("h_%1Pad.png").arg(hizb), QSize(200, 292), tile);
    }
    return ok;
}
