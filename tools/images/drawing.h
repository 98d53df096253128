#pragma once

#include <QColor>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

// What the menus' and the readers' images share: the palette, writing a drawing to a PNG, the
// title font and the framed tile the index buttons are drawn on.
namespace drawing {

inline const QColor kGreen(0x0f, 0x3d, 0x2e);
inline const QColor kCream(0xf6, 0xef, 0xdc);
inline const QColor kGold(0xb8, 0x93, 0x3f);

using Draw = std::function<void(QPainter &, const QSizeF &)>;

// Draws into a transparent image of that size and writes it as name under dir; says on stderr
// what could not be written.
bool save(const QString &dir, const QString &name, QSize size, const Draw &draw);

// The largest font of the family, up to pixels, in which text fits width.
QFont fitted(const QString &family, double pixels, const QString &text, double width);

// The family of the bundle's title font, loaded from the resources folder; empty (and said on
// stderr) when it cannot be loaded.
QString titleFontFamily(const QString &resourcesDir);

// A button tile of width w and height h in units u (the width over 126): rounded paper shading
// from top to bottom in a gold frame with a thin inner rule.
void drawTileFrame(QPainter &p, double w, double h, double u, const QColor &top, const QColor &bottom);

// The short gold rule across a tile's foot.
void drawTileFoot(QPainter &p, double w, double h, double u);

} // namespace drawing
