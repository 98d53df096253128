// Draws the images the screens name into the application bundle, so that no picture has to be
// kept in the repository as a binary. The shapes here need no windowing system and come in two
// inks: dark for light backgrounds and white for dark ones. The menus' images carry text
// (menus_images.cpp), drawn on the offscreen platform.
//   quran-draw-images OUTPUT_DIR [RESOURCES_DIR]
#include "drawing.h"
#include "menus_images.h"
#include "plan_images.h"
#include "readers_images.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// These colours belong to this file's unnamed namespace. Since drawing is not brought in by a
// using-directive, the unqualified kGold here means this one, which has the same value as
// drawing::kGold.
const QColor kDark(0x22, 0x2b, 0x26);
const QColor kWhite(0xff, 0xff, 0xff);
const QColor kGold(0xb8, 0x93, 0x3f);

using drawing::Draw;
using drawing::save;

// A chevron pointing left (or right), as on the page-turn buttons.
Draw chevron(bool left, const QColor &ink) {
    // Each factory captures its arguments by value, so the returned Draw still holds them when
    // save calls it later.
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QPainterPath path;
        if (left) {
            // Coordinates are fractions of the image, so the shape scales with the size passed to
            // save. On 88 pixels the tip sits at x 28.2 and the arms end at x 54.6.
            path.moveTo(w * 0.62, h * 0.2);
            path.lineTo(w * 0.32, h * 0.5);
            path.lineTo(w * 0.62, h * 0.8);
        } else {
            // The right chevron mirrors the left one about the centre: 0.38 and 0.68 are 1 minus
            // 0.62 and 1 minus 0.32.
            path.moveTo(w * 0.38, h * 0.2);
            path.lineTo(w * 0.68, h * 0.5);
            path.lineTo(w * 0.38, h * 0.8);
        }
        // The stroke is 9 percent of the width, about 7.9 pixels at 88, with round caps and joins
        // at its ends and corner.
        p.setPen(QPen(ink, w * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    };
}

Draw play(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QPainterPath path;
        // The triangle is closed and then both filled and stroked, so the thin round-joined pen
        // softens its three corners.
        path.moveTo(w * 0.34, h * 0.22);
        path.lineTo(w * 0.78, h * 0.5);
        path.lineTo(w * 0.34, h * 0.78);
        path.closeSubpath();
        p.setPen(QPen(ink, w * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        p.drawPath(path);
    };
}

Draw pause(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Each bar is 15 percent wide, one from 0.28 to 0.43 and the other from 0.57 to 0.72,
        // leaving a gap centred on the middle.
        p.drawRoundedRect(QRectF(w * 0.28, h * 0.22, w * 0.15, h * 0.56), w * 0.04, w * 0.04);
        p.drawRoundedRect(QRectF(w * 0.57, h * 0.22, w * 0.15, h * 0.56), w * 0.04, w * 0.04);
    };
}

// Two triangles and a bar: skip to the next (forward) or previous (backward) verse.
Draw skip(bool forward, const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        // save and restore bracket the mirror transform, so the painter is left as it came.
        p.save();
        if (!forward) {
            // For backward, translating by w and then scaling x by -1 maps x to w minus x, so the
            // forward shape is drawn mirrored.
            p.translate(w, 0);
            p.scale(-1, 1);
        }
        p.setPen(QPen(ink, w * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(ink);
        // Each triangle is 0.28 wide. The first, from 0.18, reaches 0.46 and overlaps the second's
        // base at 0.44. The second's tip lands at 0.72, just short of the bar at 0.74.
        for (double x : {0.18, 0.44}) {
            QPainterPath path;
            path.moveTo(w * x, h * 0.28);
            path.lineTo(w * (x + 0.28), h * 0.5);
            path.lineTo(w * x, h * 0.72);
            path.closeSubpath();
            p.drawPath(path);
        }
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(w * 0.74, h * 0.28, w * 0.08, h * 0.44), w * 0.02, w * 0.02);
        p.restore();
    };
}

// The frame over a surah's first verse: a band with pointed ends, a double rule and small
// lozenges, light or dark.
Draw banner(bool night) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        const QColor fill = night ? QColor(0x1d, 0x2a, 0x24) : QColor(0xf6, 0xef, 0xdc);
        const QColor line = night ? kGold.lighter(115) : kGold.darker(110);
        // band builds the pointed outline shrunk by inset on every side. The point's horizontal
        // reach is 0.3 of the height, so the ends keep their slant whatever the width.
        auto band = [&](double inset) {
            const double top = h * 0.16 + inset, bottom = h * 0.84 - inset, mid = h * 0.5;
            const double left = w * 0.03 + inset, right = w * 0.97 - inset, tip = h * 0.3;
            QPainterPath path;
            path.moveTo(left, mid);
            path.lineTo(left + tip, top);
            path.lineTo(right - tip, top);
            path.lineTo(right, mid);
            path.lineTo(right - tip, bottom);
            path.lineTo(left + tip, bottom);
            path.closeSubpath();
            return path;
        };
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, fill.lighter(106));
        gradient.setColorAt(1, fill.darker(104));
        p.setPen(QPen(line, h * 0.025));
        p.setBrush(gradient);
        p.drawPath(band(0));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(line, h * 0.012));
        // The inner rule reuses band with an inset of 6 percent of the height, about 14 pixels
        // inside the outer outline on the 235-pixel banner.
        p.drawPath(band(h * 0.06));
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        // One lozenge sits near each point, 0.22 of the height in from the band's ends. On the
        // 1144 by 235 banner that is at x about 86 and 1058.
        for (double x : {w * 0.03 + h * 0.22, w * 0.97 - h * 0.22}) {
            QPainterPath lozenge;
            lozenge.moveTo(x, h * 0.4);
            lozenge.lineTo(x + h * 0.06, h * 0.5);
            lozenge.lineTo(x, h * 0.6);
            lozenge.lineTo(x - h * 0.06, h * 0.5);
            lozenge.closeSubpath();
            p.drawPath(lozenge);
        }
    };
}

// The verse-run readers' page: paper with a soft light at the top and a thin gold frame, or its
// night counterpart.
Draw readingBackground(bool night) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, night ? QColor(0x1f, 0x2b, 0x27) : QColor(0xfb, 0xf6, 0xe7));
        gradient.setColorAt(1, night ? QColor(0x0f, 0x16, 0x14) : QColor(0xee, 0xe3, 0xc6));
        p.fillRect(QRectF(0, 0, w, h), gradient);
        const QColor line = night ? kGold.darker(150) : kGold.lighter(120);
        p.setPen(QPen(line, w * 0.006));
        p.setBrush(Qt::NoBrush);
        // The frame's inset and corner radius both come from the width, so on 640 by 1136 the
        // frame sits 12.8 pixels in from every side, bottom included.
        p.drawRoundedRect(QRectF(w * 0.02, w * 0.02, w * 0.96, h - w * 0.04), w * 0.02, w * 0.02);
    };
}

// The chunk slider's track: a rounded bar with caps of 7 points at each end.
Draw track() {
    return [](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, kGold.lighter(125));
        gradient.setColorAt(1, kGold.darker(115));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        // The bar is 0.8 of the height tall and its radius is 0.4 of the height, half of that, so
        // each end is a full semicircle. On 30 by 10 this gives an 8-pixel bar with 4-pixel round
        // ends.
        p.drawRoundedRect(QRectF(0, h * 0.1, w, h * 0.8), h * 0.4, h * 0.4);
    };
}

// The mark beside the chosen theme or recitation mode.
Draw tick(const QColor &ink) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The disc is inset 6 percent on each side, and the check is always drawn in white over
        // it, whatever ink is given.
        p.drawEllipse(QRectF(w * 0.06, h * 0.06, w * 0.88, h * 0.88));
        QPainterPath path;
        path.moveTo(w * 0.28, h * 0.52);
        path.lineTo(w * 0.44, h * 0.68);
        path.lineTo(w * 0.74, h * 0.34);
        p.setPen(QPen(kWhite, w * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
}

} // namespace

int main(int argc, char **argv) {
    // Only the output folder is required. Without it the tool prints its usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: quran-draw-images OUTPUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // mkpath creates the folder and any missing parents; its result is not checked, so a folder
    // that cannot be made shows up as failed saves.
    QDir().mkpath(out);
    const QSize icon(88, 88);
    const QSize bannerSize(1144, 235);
    // ok is combined with &=, so every image is attempted even after one fails, and the exit code
    // is 1 if any failed.
    bool ok = true;
    ok &= save(out, "page_left.png", icon, chevron(true, kDark));
    ok &= save(out, "page_right.png", icon, chevron(false, kDark));
    ok &= save(out, "page_left_white.png", icon, chevron(true, kWhite));
    ok &= save(out, "page_right_white.png", icon, chevron(false, kWhite));
    ok &= save(out, "play.png", icon, play(kDark));
    ok &= save(out, "pause.png", icon, pause(kDark));
    ok &= save(out, "forward.png", icon, skip(true, kDark));
    ok &= save(out, "backward.png", icon, skip(false, kDark));
    ok &= save(out, "play_white.png", icon, play(kWhite));
    ok &= save(out, "pause_white.png", icon, pause(kWhite));
    ok &= save(out, "forward_white.png", icon, skip(true, kWhite));
    ok &= save(out, "backward_white.png", icon, skip(false, kWhite));
    ok &= save(out, "soura_label_day.png", bannerSize, banner(false));
    ok &= save(out, "soura_label_night.png", bannerSize, banner(true));
    ok &= save(out, "bgRead.png", QSize(640, 1136), readingBackground(false));
    ok &= save(out, "bgRead-night.png", QSize(640, 1136), readingBackground(true));
    ok &= save(out, "bar-down.png", QSize(30, 10), track());
    ok &= save(out, "tick.png", QSize(56, 56), tick(kGold.darker(120)));
    // When no resources folder is given it defaults to the output folder. The title font and the
    // surah table are read from it.
    ok &= drawMenuImages(out, argc > 2 ? QString::fromLocal8Bit(argv[2]) : out);
    ok &= drawReaderImages(out, argc > 2 ? QString::fromLocal8Bit(argv[2]) : out);
    ok &= drawPlanImages(out);
    return ok ? 0 : 1;
}
