/*
 * Renders the juz index buttons (1 to 30) and the hizb index buttons (1 to 60), each at a phone
 * size of 126 by 183 and a tablet size of 200 by 292, from one partTile drawing per number. The
 * tile's layout is written in units of the 126-pixel phone width, so the same Draw scales to the
 * tablet size. The text needs a GUI application and the bundle's title font, so drawReaderImages
 * stops before drawing anything when either one is missing.
 */
#include "readers_images.h"

#include "drawing.h"

#include <QFont>
#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace drawing;

// A part button: a green tile with a gold frame, a circle holding the number and the word under
// it; the hizb's tiles are cream, so that the two indexes tell apart at a glance.
Draw partTile(int number, const QString &word, const QString &family, bool green) {
    return [=](QPainter &p, const QSizeF &s) {
        // u is one phone-width pixel: it is 1.0 at 126 pixels wide and about 1.59 at 200 wide, so
        // every coordinate below scales together.
        const double w = s.width(), h = s.height(), u = w / 126.0;
        const QColor ink = green ? kCream : kGreen;
        drawTileFrame(p, w, h, u, green ? kGreen.lighter(130) : kCream.lighter(104),
                      green ? kGreen : kCream.darker(106));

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
        drawTileFoot(p, w, h, u);
    };
}

} // namespace

bool drawReaderImages(const QString &out, const QString &resourcesDir) {
    // The check comes first, so no file is written without the application object that text
    // drawing needs.
    if (!QGuiApplication::instance()) {
        std::fprintf(stderr, "the reader images need the application the menu images made\n");
        return false;
    }
    const QString family = titleFontFamily(resourcesDir);
    // An empty family name stops the run before any tile is saved.
    if (family.isEmpty())
        return false;
    bool ok = true;
    for (int juz = 1; juz <= 30; ++juz) {
        // One Draw serves both sizes, because it lays everything out in u.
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
