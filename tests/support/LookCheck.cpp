/*
 * Finds controls too small for a finger or left in the platform's look. drawnAsDesktopControl
 * builds a bare copy of a push button or slider with the same text, icon, font or range, renders
 * both off screen and counts the pixels that differ. faultyControls runs that test and a size test
 * over every button and slider in scope.
 */
#include "tests/support/LookCheck.h"

#include "platform/ViewStyle.h"
#include "tests/support/ClickThrough.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSlider>

#include <memory>

namespace testsupport {

bool drawnAsDesktopControl(QWidget *widget) {
    // The copy has no parent, so it draws without anything the original's parents give it;
    // unique_ptr deletes it on every return.
    std::unique_ptr<QWidget> bare;
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        auto *plain = new QPushButton(button->text());
        plain->setIcon(button->icon());
        plain->setIconSize(button->iconSize());
        plain->setFont(button->font());
        bare.reset(plain);
    } else if (auto *slider = qobject_cast<QSlider *>(widget)) {
        auto *plain = new QSlider(slider->orientation());
        plain->setRange(slider->minimum(), slider->maximum());
        plain->setValue(slider->value());
        bare.reset(plain);
    } else {
        // Widgets other than push buttons and sliders are never reported as desktop-drawn.
        return false;
    }
    // Shown without appearing on screen, so its grab is laid out at the original's size.
    bare->setAttribute(Qt::WA_DontShowOnScreen);
    bare->resize(widget->size());
    bare->show();
    // Inside the frame's corners, where the ground around a rounded frame does not count, and
    // allowing the odd pixel of a glyph's edge.
    const QImage a = bare->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Grabs of different sizes are not compared and count as not desktop-drawn.
    if (a.size() != b.size())
        return false;
    // A 40x20 grab leaves a 34x14 region, 476 pixels.
    const QRect inside = QRect(QPoint(0, 0), a.size()).adjusted(3, 3, -3, -3);
    int differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // A pixel differs when red, green or blue is off by more than 8; alpha is not
            // compared.
            if (qAbs(qRed(p) - qRed(q)) > 8 || qAbs(qGreen(p) - qGreen(q)) > 8 ||
                qAbs(qBlue(p) - qBlue(q)) > 8)
                ++differing;
        }
    // Fewer than one pixel in 50 differing is a match: of 476 pixels, up to 9 may differ.
    return differing * 50 < inside.width() * inside.height();
}

QStringList faultyControls(QWidget *scope, int leastSize) {
    QStringList faults;
    QList<QWidget *> controls;
    for (QAbstractButton *button : scope->findChildren<QAbstractButton *>())
        controls << button;
    for (QSlider *slider : scope->findChildren<QSlider *>())
        controls << slider;
    for (QWidget *control : controls) {
        // Hidden, disabled or wholly transparent controls are skipped; one control can get both
        // faults.
        if (!control->isVisible() || !control->isEnabled() || platform::viewAlpha(control) == 0)
            continue;
        if (control->width() < leastSize || control->height() < leastSize)
            faults << QStringLiteral("%1 is %2x%3")
                          .arg(describe(control))
                          .arg(control->width())
                          .arg(control->height());
        if (drawnAsDesktopControl(control))
            faults << QStringLiteral("%1 is drawn as the desktop's own").arg(describe(control));
    }
    return faults;
}

} // namespace testsupport
