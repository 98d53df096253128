#include "reader/ReaderLook.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QWidget>

#include <utility>

namespace readerlook {

using platform::look::kButtonSize;
using platform::look::kCornerRadius;
using platform::look::kRowHeight;
using platform::look::kTouchTarget;
using platform::look::palette;

namespace {

QString rgba(const QColor &color) {
    return platform::look::sheetColor(color);
}

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

} // namespace

Scheme scheme(bool day) {
    return day ? Scheme::Day : Scheme::Night;
}

namespace {

// A button on the readers' green bar: the bar's light text colour carries its label and outline.
// The rules name the buttons they style by the selector given (the type alone on a button's own
// sheet, the type and the button's name in its bar's sheet).
QString barButtonSheet(ButtonKind kind, Scheme s, const QString &selector = QStringLiteral("QPushButton")) {
    const platform::look::Palette &p = palette(s);
    QColor fill = Qt::transparent;
    QColor label = p.barText;
    QColor border = Qt::transparent;
    QColor pressed = withAlpha(p.barText, 40);
    switch (kind) {
    case ButtonKind::Filled:
        fill = border = p.barText;
        label = p.bar;
        pressed = p.gold;
        break;
    case ButtonKind::Outlined:
        border = withAlpha(p.barText, 190);
        break;
    case ButtonKind::Text:
        break;
    }
    return QStringLiteral("%9 { background-color: %1; color: %2; border: 1.5px solid %3;"
                          " border-radius: %4px; padding: 0 8px; font-size: %5px; font-weight: 600;"
                          " min-height: %6px; min-width: %6px; }"
                          " %9:pressed { background-color: %7; }"
                          " %9:disabled { color: %8; }")
        .arg(rgba(fill), rgba(label), rgba(border))
        .arg(kCornerRadius)
        .arg(kButtonSize)
        .arg(kTouchTarget - 3) // the border adds to the least height
        .arg(rgba(pressed), rgba(withAlpha(label, 110)))
        .arg(selector);
}

void setSheet(QWidget *widget, const QString &sheet) {
    // Styled again on every change of look: an unchanged sheet is not set again.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// A button on a panel over the text: the platform's kind, except that at night a filled one takes
// the lighter green, since the bar's green is almost the night panel's own.
QString surfaceButtonSheet(ButtonKind kind, Scheme s) {
    QString sheet = platform::look::buttonSheet(kind, s);
    if (kind == ButtonKind::Filled && s == Scheme::Night) {
        const platform::look::Palette &p = palette(s);
        sheet += QStringLiteral("QAbstractButton { background-color: %1; border-color: %1; }\n"
                                "QAbstractButton:pressed { background-color: %2; border-color: %2; }\n")
                     .arg(rgba(p.pressed), rgba(p.bar));
    }
    return sheet;
}

} // namespace

void styleButton(QAbstractButton *button, ButtonKind kind, Ground ground, Scheme s) {
    if (!button)
        return;
    button->setProperty(platform::look::kLookKindProperty,
                        QString::fromLatin1(platform::look::kButtonKindNames[int(kind)]));
    setSheet(button, ground == Ground::Surface ? surfaceButtonSheet(kind, s) : barButtonSheet(kind, s));
    platform::look::keepTouchSize(button);
}

void styleSegment(QAbstractButton *button, bool chosen, Scheme s, bool tickRoom) {
    if (!button)
        return;
    const ButtonKind kind = chosen ? ButtonKind::Filled : ButtonKind::Outlined;
    button->setProperty(platform::look::kLookKindProperty,
                        QString::fromLatin1(platform::look::kButtonKindNames[int(kind)]));
    QString sheet = surfaceButtonSheet(kind, s);
    // Room at the leading edge for a tick that a screen may lay over the chosen one.
    if (tickRoom)
        sheet += QStringLiteral(" QAbstractButton { padding-left: 36px; padding-right: 8px; }");
    setSheet(button, sheet);
    platform::look::keepTouchSize(button);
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

void styleBar(QWidget *bar, const QList<std::pair<QAbstractButton *, ButtonKind>> &buttons, Scheme s) {
    if (!bar)
        return;
    const platform::look::Palette &p = palette(s);
    bar->setAttribute(Qt::WA_StyledBackground);
    // One sheet for the bar and its buttons: Qt parses a sheet once for each widget that holds one,
    // and a bar is shown with every screen that opens. Its buttons are named by their kind, so
    // that each of them is matched against the rules of the kinds the bar has, not of every button.
    QString sheet = QStringLiteral("QWidget#%1 { background-color: %2; border: none; }"
                                   " QLabel { color: %3; background: transparent; }")
                        .arg(bar->objectName(), rgba(p.bar), rgba(p.barText));
    bool styled[3] = {};
    for (const auto &[button, kind] : buttons) {
        if (!button)
            continue;
        const QLatin1String name(platform::look::kButtonKindNames[int(kind)]);
        button->setProperty(platform::look::kLookKindProperty, QString(name));
        platform::look::keepTouchSize(button);
        if (std::exchange(styled[int(kind)], true))
            continue;
        sheet += QLatin1Char(' ') +
                 barButtonSheet(kind, s,
                                QStringLiteral("QPushButton[%1=\"%2\"]")
                                    .arg(QLatin1String(platform::look::kLookKindProperty), name));
    }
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
