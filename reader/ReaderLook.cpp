#include "reader/ReaderLook.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QSlider>
#include <QWidget>

namespace readerlook {

using platform::look::kButtonSize;
using platform::look::kCornerRadius;
using platform::look::kRowHeight;
using platform::look::kTouchTarget;
using platform::look::palette;

namespace {

QString rgba(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace

Scheme scheme(bool day) {
    return day ? Scheme::Day : Scheme::Night;
}

QString buttonSheet(ButtonKind kind, Ground ground, Scheme s) {
    const platform::look::Palette &p = palette(s);
    // Over the bar the bar's own text colour carries the outline and the label; on a surface the
    // bar colour does, so that both read as the same family of buttons.
    const QColor ink = ground == Ground::Bar ? p.barText : (s == Scheme::Night ? p.ink : p.bar);
    QColor fill;
    QColor label;
    QColor border;
    QColor pressed;
    switch (kind) {
    case ButtonKind::Filled:
        // At night the bar's green is almost the ground's: the lighter green stands out from it.
        fill = ground == Ground::Bar ? p.barText : (s == Scheme::Night ? p.pressed : p.bar);
        label = ground == Ground::Bar ? p.bar : p.barText;
        border = fill;
        pressed = ground == Ground::Bar ? p.gold : (s == Scheme::Night ? p.bar : p.pressed);
        break;
    case ButtonKind::Outlined:
        fill = Qt::transparent;
        label = ink;
        border = ground == Ground::Bar ? withAlpha(p.barText, 190) : p.gold;
        pressed = withAlpha(ink, 40);
        break;
    case ButtonKind::Text:
        fill = Qt::transparent;
        label = ink;
        border = Qt::transparent;
        pressed = withAlpha(ink, 40);
        break;
    }
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1.5px solid %3;"
                          " border-radius: %4px; padding: 0 8px; font-size: %5px; font-weight: 600;"
                          " min-height: %6px; min-width: %6px; }"
                          " QPushButton:pressed { background-color: %7; }"
                          " QPushButton:disabled { color: %8; }")
        .arg(rgba(fill), rgba(label), rgba(border))
        .arg(kCornerRadius)
        .arg(kButtonSize)
        .arg(kTouchTarget - 3) // the border adds to the least height
        .arg(rgba(pressed), rgba(withAlpha(label, 110)));
}

void styleButton(QAbstractButton *button, ButtonKind kind, Ground ground, Scheme s) {
    if (!button)
        return;
    const QString sheet = buttonSheet(kind, ground, s);
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

void styleSegment(QAbstractButton *button, bool chosen, Scheme s, bool tickRoom) {
    if (!button)
        return;
    // Room at the leading edge for a tick that a screen may lay over the chosen one.
    QString sheet = buttonSheet(chosen ? ButtonKind::Filled : ButtonKind::Outlined, Ground::Surface, s);
    if (tickRoom)
        sheet += QStringLiteral(" QPushButton { padding-left: 36px; padding-right: 8px; }");
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

QString sliderSheet(Ground ground, Scheme s) {
    const platform::look::Palette &p = palette(s);
    const QColor track = ground == Ground::Bar ? withAlpha(p.barText, 90) : p.hairline;
    const QColor filled = ground == Ground::Bar ? p.gold : p.accent;
    const int knob = 26;
    return QStringLiteral("QSlider { min-height: %1px; background: transparent; }"
                          " QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          " QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %3; }"
                          " QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                          " QSlider::handle:horizontal { width: %4px; height: %4px; margin: -%5px 0;"
                          " border-radius: %6px; background: %7; border: 1px solid %8; }")
        .arg(kTouchTarget)
        .arg(rgba(track), rgba(filled))
        .arg(knob)
        .arg((knob - 4) / 2)
        .arg(knob / 2)
        .arg(rgba(p.gold), rgba(p.gold.darker(125)));
}

void styleSlider(QSlider *slider, Ground ground, Scheme s) {
    if (!slider)
        return;
    const QString sheet = sliderSheet(ground, s);
    if (slider->styleSheet() != sheet)
        slider->setStyleSheet(sheet);
}

void styleBar(QWidget *bar, Scheme s) {
    if (!bar)
        return;
    const platform::look::Palette &p = palette(s);
    bar->setAttribute(Qt::WA_StyledBackground);
    const QString sheet = QStringLiteral("QWidget#%1 { background-color: %2; border: none; }"
                                         " QLabel { color: %3; background: transparent; }")
                              .arg(bar->objectName(), rgba(p.bar), rgba(p.barText));
    if (bar->styleSheet() != sheet)
        bar->setStyleSheet(sheet);
}

void stylePanel(QWidget *panel, Scheme s) {
    if (!panel)
        return;
    const platform::look::Palette &p = palette(s);
    panel->setAttribute(Qt::WA_StyledBackground);
    const QString sheet =
        QStringLiteral("QWidget#%1 { background-color: %2; border: 1px solid %3; border-radius: %4px; }"
                       " QLabel { color: %5; background: transparent; font-size: %6px; }"
                       " QLineEdit { background-color: %7; color: %5; border: 1px solid %3;"
                       " border-radius: 8px; padding: 0 10px; font-size: %6px; min-height: %8px; }")
            .arg(panel->objectName(), rgba(p.surface), rgba(p.hairline))
            .arg(kCornerRadius)
            .arg(rgba(p.ink))
            .arg(platform::look::kBodySize)
            .arg(rgba(p.background))
            .arg(kTouchTarget - 2);
    if (panel->styleSheet() != sheet)
        panel->setStyleSheet(sheet);
}

void styleList(QListWidget *list, Scheme s) {
    if (!list)
        return;
    const platform::look::Palette &p = palette(s);
    const QString sheet =
        QStringLiteral("QListWidget { background-color: %1; color: %2; border: none; outline: 0;"
                       " font-size: %3px; }"
                       " QListWidget::item { height: %4px; color: %2; border-bottom: 1px solid %5; }"
                       " QListWidget::item:selected { background-color: %6; color: %7; }")
            .arg(rgba(p.surface), rgba(p.ink))
            .arg(platform::look::kBodySize)
            .arg(kRowHeight)
            .arg(rgba(p.hairline), rgba(p.bar), rgba(p.barText));
    if (list->styleSheet() != sheet)
        list->setStyleSheet(sheet);
}

} // namespace readerlook
