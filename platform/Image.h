#pragma once

#include <QPixmap>
#include <QString>

class QAbstractButton;
class QLabel;

namespace platform {

// Images of the bundle by file name ("page_left.png"), loaded once per process. Buttons and
// image views remember the name they show, so that tests can read which image is on screen.
class Image {
public:
    // The image, or a null pixmap (logged once) when the bundle has no such file.
    static QPixmap named(const QString &name);

    static void setButtonImage(QAbstractButton *button, const QString &name);
    static QString buttonImageName(const QAbstractButton *button);

    // An image view: the label shows the image scaled to its own size.
    static void setViewImage(QLabel *view, const QString &name);
    static QString viewImageName(const QLabel *view);
};

} // namespace platform
