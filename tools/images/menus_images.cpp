/*
 * Draws the menus' images: a tile for each of the 114 surahs in two sizes, plus backgrounds, panel
 * icons, the sharing picture, an icon placeholder and a FREE button. Text needs a font database,
 * so drawMenuImages first makes sure a QGuiApplication exists. It then loads the title font family
 * and the surah names from the resources folder, returning false if either is missing. Each
 * picture is a Draw callback built here and written by drawing::save. The star path is shared by
 * the tiles, the backgrounds and the sharing image.
 */
#include "menus_images.h"

#include "drawing.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringDecoder>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using namespace drawing;

const QColor kGreenLight(0x1d, 0x5c, 0x46);

// Text needs a font database, hence an application; the tool runs without a display.
void ensureGuiApplication() {
    // An existing application is reused, so a second call, or a program that already has one,
    // creates nothing new.
    if (QGuiApplication::instance())
        return;
    // A platform already chosen in the environment is kept; only an unset one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because the application refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "quran-draw-images";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
}

// The surah names in order, from the bundle's table ("number", "name", "sPage", "ePage" per
// line, UTF-16).
QStringList surahNames(const QString &resourcesDir) {
    QFile file(QDir(resourcesDir).filePath(QStringLiteral("surahInfo.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode(QStringConverter::Utf16);
    const QString text = decode(file.readAll());
    QStringList names;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each line is trimmed before the split, so a trailing carriage return or stray spaces do
        // not end up in the name.
        const QStringList fields = line.trimmed().split(QLatin1Char('\t'));
        // The lines must number the surahs in turn: 1 first, then 2, and so on. A gap, a repeat or
        // an unreadable number empties the whole list, which drawMenuImages then rejects for not
        // holding 114 names.
        if (fields.size() < 2 || fields.at(0).toInt() != names.size() + 1)
            return {};
        names << fields.at(1).trimmed();
    }
    return names;
}

QPainterPath star(QPointF centre, double outer, double inner, int points = 8) {
    QPainterPath path;
    // The outline alternates outer and inner radius over twice as many vertices as points, each
    // pi/points apart and starting straight up. With 8 points that is 16 vertices 22.5 degrees
    // apart, the even ones on the outer radius.
    for (int i = 0; i < points * 2; ++i) {
        const double angle = M_PI * i / points - M_PI / 2;
        const double r = (i % 2) ? inner : outer;
        const QPointF p(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// A surah button: a framed tile, an eight-pointed star holding the number, the word "سورة"
// and the name.
Draw surahTile(int number, const QString &name, const QString &family) {
    return [=](QPainter &p, const QSizeF &s) {
        // u is the tile width over 126, so the same figures draw the 126-wide tile and the
        // 200-wide Pad tile, where u is about 1.59.
        const double w = s.width(), h = s.height(), u = w / 126.0;
        drawTileFrame(p, w, h, u, kCream.lighter(104), kCream.darker(106));

        // The star is centred across the tile, 44 units down. A second, smaller star outline
        // inside it draws the gold rule.
        const QPointF centre(w / 2, 44 * u);
        p.setPen(QPen(kGold.darker(115), 1.2 * u));
        p.setBrush(kGreen);
        p.drawPath(star(centre, 29 * u, 24 * u));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kGold.lighter(120), 0.8 * u));
        p.drawPath(star(centre, 24 * u, 20 * u));

        QFont digits(family);
        // Three-digit numbers drop from 22 units to 18 so they stay inside the star. The size is
        // truncated, so 22 units on the Pad tile become 34 pixels.
        digits.setPixelSize(int((number < 100 ? 22 : 18) * u));
        digits.setBold(true);
        p.setFont(digits);
        p.setPen(kCream);
        p.drawText(QRectF(centre.x() - 22 * u, centre.y() - 14 * u, 44 * u, 28 * u), Qt::AlignCenter,
                   QString::number(number));

        // The word and the name each shrink through fitted to leave 11 units at each side. A long
        // name steps down from 30 units toward the 8-pixel floor.
        const double textWidth = w - 22 * u;
        p.setPen(kGold.darker(130));
        const QString word = QStringLiteral("سورة");
        p.setFont(fitted(family, 17 * u, word, textWidth));
        p.drawText(QRectF(0, 80 * u, w, 30 * u), Qt::AlignCenter, word);
        p.setPen(kGreen);
        p.setFont(fitted(family, 30 * u, name, textWidth));
        p.drawText(QRectF(0, 108 * u, w, 52 * u), Qt::AlignCenter, name);

        drawTileFoot(p, w, h, u);
    };
}

// Behind a grid row or a saved verse: a gold rule in the top five pixels (which do not
// stretch) over a light veil.
Draw cellBackground() {
    return [](QPainter &p, const QSizeF &s) {
        // Rows 0 to 4 get a cream veil of alpha 150, with the gold line painted over rows 1 and 2.
        // From row 5 down, a thinner veil of alpha 110 fills the rest.
        p.fillRect(QRectF(0, 0, s.width(), 5), QColor(kCream.red(), kCream.green(), kCream.blue(), 150));
        p.fillRect(QRectF(0, 1, s.width(), 2), kGold);
        p.fillRect(QRectF(0, 5, s.width(), s.height() - 5),
                   QColor(kCream.red(), kCream.green(), kCream.blue(), 110));
    };
}

// The screens' background: sand with a faint lattice of stars.
Draw indexBackground() {
    return [](QPainter &p, const QSizeF &s) {
        QLinearGradient sand(0, 0, 0, s.height());
        sand.setColorAt(0, QColor(0xee, 0xe3, 0xc4));
        sand.setColorAt(1, QColor(0xdc, 0xcb, 0x9f));
        p.fillRect(QRectF(QPointF(0, 0), s), sand);
        p.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 60), 1));
        p.setBrush(Qt::NoBrush);
        // Stars sit every 65 pixels. In odd rows, such as the one at y 97.5, x starts half a step
        // in so the rows stagger. Both loops run a step past the edge so partly visible stars fill
        // the border.
        const double step = 65;
        for (double y = step / 2; y < s.height() + step; y += step)
            for (double x = (int(y / step) % 2) ? step / 2 : 0; x < s.width() + step; x += step)
                p.drawPath(star(QPointF(x, y), 16, 11));
    };
}

Draw chevronLeft(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QPainterPath path;
        path.moveTo(w * 0.6, h * 0.22);
        path.lineTo(w * 0.32, h * 0.5);
        path.lineTo(w * 0.6, h * 0.78);
        p.setPen(QPen(ink, w * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    };
}

// Three bars: the settings panel.
Draw menuBars(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setPen(QPen(ink, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        for (double y : {0.3, 0.5, 0.7})
            p.drawLine(QPointF(w * 0.25, h * y), QPointF(w * 0.75, h * y));
    };
}

Draw cross(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setPen(QPen(ink, w * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.3, h * 0.3), QPointF(w * 0.7, h * 0.7));
        p.drawLine(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.3, h * 0.7));
    };
}

// The panel behind the settings buttons: deep green with a gold edge on the left.
Draw panelBackground() {
    return [](QPainter &p, const QSizeF &s) {
        QLinearGradient green(0, 0, s.width(), s.height());
        green.setColorAt(0, kGreenLight);
        green.setColorAt(1, kGreen);
        p.fillRect(QRectF(QPointF(0, 0), s), green);
        p.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 45), 1));
        // Stars go every 120 pixels from y 60, at 82 percent across. The painter save gives is
        // fresh and has no brush, so they come out as faint outlines.
        for (double y = 60; y < s.height(); y += 120)
            p.drawPath(star(QPointF(s.width() * 0.82, y), 34, 26));
        // The gold edge is painted last so that nothing drawn before it covers it.
        p.fillRect(QRectF(0, 0, 3, s.height()), kGold);
    };
}

// Attached to a shared post: the title on green, in a gold frame.
Draw sharingImage(const QString &family) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QRadialGradient glow(QPointF(w / 2, h / 2), w * 0.6);
        glow.setColorAt(0, kGreenLight);
        glow.setColorAt(1, kGreen);
        p.fillRect(QRectF(0, 0, w, h), glow);
        p.setPen(QPen(kGold, 4));
        p.drawRect(QRectF(12, 12, w - 24, h - 24));
        p.setPen(QPen(kGold, 1.5));
        p.drawRect(QRectF(20, 20, w - 40, h - 40));
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        for (double x : {w * 0.18, w * 0.82})
            p.drawPath(star(QPointF(x, h / 2), 26, 20));
        const QString title = QStringLiteral("القرآن الكريم");
        p.setPen(kCream);
        // The title may take at most half the width. On 600 pixels that leaves room for the stars,
        // which span about 82 to 134 and 466 to 518.
        p.setFont(fitted(family, 88, title, w * 0.5));
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, title);
    };
}

// Stands for an application's icon until it has loaded: a rounded tile with a faint star.
Draw iconPlaceholder() {
    return [](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGold, w * 0.03));
        p.setBrush(kCream.darker(104));
        p.drawRoundedRect(QRectF(w * 0.04, h * 0.04, w * 0.92, h * 0.92), w * 0.18, h * 0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kGold.red(), kGold.green(), kGold.blue(), 110));
        p.drawPath(star(QPointF(w / 2, h / 2), w * 0.28, w * 0.21));
    };
}

// The button that opens an application's page: "FREE" in a green capsule (drawn twice the size
// it is shown at).
Draw freeButton() {
    return [](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGold, h * 0.06));
        p.setBrush(kGreen);
        // The corner radius is 0.42 of the height, just under half the 0.9-tall body, so the
        // capsule's ends are nearly round.
        p.drawRoundedRect(QRectF(h * 0.05, h * 0.05, w - h * 0.1, h * 0.9), h * 0.42, h * 0.42);
        // The font is asked for by name; if it is not installed, Qt's font matching picks a
        // substitute.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(int(h * 0.5));
        p.setFont(font);
        p.setPen(kCream);
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("FREE"));
    };
}

} // namespace

bool drawMenuImages(const QString &out, const QString &resourcesDir) {
    ensureGuiApplication();
    // Without the title font the function returns false before writing any image; titleFontFamily
    // has already said why on stderr.
    const QString family = titleFontFamily(resourcesDir);
    if (family.isEmpty())
        return false;
    const QStringList names = surahNames(resourcesDir);
    if (names.size() != 114) {
        std::fprintf(stderr, "the surah table in %s does not list 114 surahs\n", qPrintable(resourcesDir));
        return false;
    }
    bool ok = true;
    // Names are indexed from 0, so surah 1 takes names[0]. Each tile is written at 126 by 183 as
    // N.png and at 200 by 292 as NPad.png.
    for (int number = 1; number <= 114; ++number) {
        const QString name = names.at(number - 1);
        ok &=
            save(out, QStringLiteral("%1.png").arg(number), QSize(126, 183), surahTile(number, name, family));
        ok &= save(out, QStringLiteral("%1Pad.png").arg(number), QSize(200, 292),
                   surahTile(number, name, family));
    }
    ok &= save(out, QStringLiteral("cell.png"), QSize(16, 40), cellBackground());
    ok &= save(out, QStringLiteral("index-bg.png"), QSize(390, 844), indexBackground());
    ok &= save(out, QStringLiteral("index-back.png"), QSize(88, 88), chevronLeft(kCream));
    ok &= save(out, QStringLiteral("index-settings.png"), QSize(88, 88), menuBars(kCream));
    ok &= save(out, QStringLiteral("panel-close.png"), QSize(88, 88), cross(kCream));
    ok &= save(out, QStringLiteral("panel-bg.png"), QSize(390, 844), panelBackground());
    ok &= save(out, QStringLiteral("sharingImage.png"), QSize(600, 315), sharingImage(family));
    ok &= save(out, QStringLiteral("placeholder.png"), QSize(140, 140), iconPlaceholder());
    ok &= save(out, QStringLiteral("free@2x.png"), QSize(100, 44), freeButton());
    return ok;
}
