#include "platform/Look.h"

#include <QApplication>

namespace platform::look {

const Palette &palette(Scheme scheme) {
    // Day follows the indexes' green bar over sand; night keeps the green bar and darkens the ground.
    static const Palette day{
        QColor(0x0f, 0x3d, 0x2e), // bar
        QColor(0xf3, 0xe6, 0xc4), // barText
        QColor(0xe6, 0xd8, 0xb2), // background
        QColor(0xf6, 0xef, 0xdc), // surface
        QColor(0x0f, 0x3d, 0x2e), // ink
        QColor(0x5b, 0x6b, 0x62), // secondaryInk
        QColor(0x19, 0x99, 0x8c), // accent
        QColor(0xb8, 0x93, 0x3f), // gold
        QColor(0x1d, 0x5c, 0x46), // pressed
        QColor(0xc9, 0xb7, 0x8a), // hairline
        QColor(0, 0, 0, 110),     // dim
    };
    static const Palette night{
        QColor(0x0b, 0x2a, 0x20), // bar
        QColor(0xf3, 0xe6, 0xc4), // barText
        QColor(0x12, 0x1a, 0x16), // background
        QColor(0x1d, 0x2a, 0x24), // surface
        QColor(0xec, 0xe6, 0xd6), // ink
        QColor(0xa4, 0xae, 0xa8), // secondaryInk
        QColor(0x2f, 0xb8, 0xa9), // accent
        QColor(0xc9, 0xa4, 0x52), // gold
        QColor(0x1d, 0x5c, 0x46), // pressed
        QColor(0x34, 0x44, 0x3c), // hairline
        QColor(0, 0, 0, 150),     // dim
    };
    return scheme == Scheme::Night ? night : day;
}

QFont font(int pixelSize, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace platform::look
