/*
 * Paints the daily schedule's top bar and its three 80-pixel grid marks with QPainter callbacks,
 * each returned as a drawing::Draw that save renders at the given size into the output folder. The
 * marks share boxRect, so the empty box, the ticked box and the clock face line up with one
 * another. drawPlanImages combines every save's result with &=, which does not short-circuit, so
 * one failed file makes the call fail while the remaining files are still written.
 */
#include "plan_images.h"
#include "drawing.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Shared palette: green for the bar, teal for a met target, gold for the empty box and the bar's
// rule, grey for the clock.
const QColor kGreen(0x0f, 0x3d, 0x2e);
const QColor kTeal(0x19, 0x99, 0x8c);
const QColor kGold(0xb8, 0x93, 0x3f);
const QColor kGrey(0x8a, 0x93, 0x90);

using drawing::Draw;
using drawing::save;

// The top bar: deep green with a gold rule along its foot.
Draw topBar() {
    return [](QPainter &p, const QSizeF &s) {
        const double w = s.width(), h = s.height();
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, kGreen.lighter(135));
        gradient.setColorAt(1, kGreen);
        p.fillRect(QRectF(0, 0, w, h), gradient);
        // The rule takes the bottom 7% of the height: on the 88-pixel bar it starts at 81.84 and
        // is 6.16 pixels tall.
        p.fillRect(QRectF(0, h * 0.93, w, h * 0.07), kGold);
    };
}

// A square inset by 12% on each side, leaving room for the pen. On an 80-pixel image the box is
// 60.8 pixels wide and runs from 9.6 to 70.4.
QRectF boxRect(const QSizeF &s) {
    return QRectF(s.width() * 0.12, s.height() * 0.12, s.width() * 0.76, s.height() * 0.76);
}

// A rounded box, empty or with a tick in it.
Draw box(bool ticked) {
    return [=](QPainter &p, const QSizeF &s) {
        const double w = s.width();
        const QColor ink = ticked ? kTeal : kGold;
        p.setPen(QPen(ink, w * 0.06));
        p.setBrush(ticked ? ink.lighter(185) : QColor(Qt::white));
        p.drawRoundedRect(boxRect(s), w * 0.12, w * 0.12);
        if (!ticked)
            return;
        QPainterPath path;
        // The tick's points are scaled by the width alone, so it assumes a square image like the
        // 80 by 80 marks.
        path.moveTo(w * 0.28, w * 0.52);
        path.lineTo(w * 0.44, w * 0.68);
        path.lineTo(w * 0.74, w * 0.32);
        p.setPen(QPen(ink.darker(110), w * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
}

// A clock face at ten past ten.
Draw clockFace() {
    return [](QPainter &p, const QSizeF &s) {
        const double w = s.width();
        // The centre and the hands also come from the width alone, which likewise assumes a square
        // image.
        const QPointF centre(w / 2, w / 2);
        p.setPen(QPen(kGrey, w * 0.06));
        p.setBrush(Qt::white);
        p.drawEllipse(boxRect(s));
        p.setPen(QPen(kGrey.darker(120), w * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, QPointF(w * 0.5, w * 0.27));
        p.drawLine(centre, QPointF(w * 0.66, w * 0.6));
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey.darker(120));
        p.drawEllipse(centre, w * 0.05, w * 0.05);
    };
}

} // namespace

bool drawPlanImages(const QString &out) {
    bool ok = true;
    ok &= save(out, "BAR1.png", QSize(640, 88), topBar());
    ok &= save(out, "tick-box.png", QSize(80, 80), box(true));
    ok &= save(out, "box.png", QSize(80, 80), box(false));
    ok &= save(out, "clock.png", QSize(80, 80), clockFace());
    return ok;
}
