#pragma once

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace platform {

// Attributes a screen sets on its views, as a phone's views carry them: a tag (in interface
// files the dynamic property "tag"; 0 when none), an opacity, text and background colours.

inline int viewTag(const QObject *view) {
    return view ? view->property("tag").toInt() : 0;
}
inline void setViewTag(QObject *view, int tag) {
    if (view)
        view->setProperty("tag", tag);
}

// Opacity from 0 to 1; a fully opaque view carries no effect (it costs drawing time).
inline void setViewAlpha(QWidget *view, double alpha) {
    if (!view)
        return;
    alpha = qBound(0.0, alpha, 1.0);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}
inline double viewAlpha(const QWidget *view) {
    const auto *effect = view ? qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

// A style sheet above a label decides its colours when it is polished, so a label under one
// gets its colour as a style sheet of its own as well.
inline bool styledBySheet(const QWidget *view) {
    for (; view; view = view->parentWidget())
        if (!view->styleSheet().isEmpty())
            return true;
    return false;
}
inline void setTextColor(QLabel *label, const QColor &color) {
    if (!label ||
        (label->palette().color(QPalette::WindowText) == color && label->property("_textColor") == color))
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->setProperty("_textColor", color);
    if (styledBySheet(label))
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}
inline QColor textColor(const QLabel *label) {
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

inline void setBackgroundColor(QWidget *view, const QColor &color) {
    if (!view)
        return;
    view->setAutoFillBackground(true);
    if (view->palette().color(QPalette::Window) == color)
        return;
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
}
inline QColor backgroundColor(const QWidget *view) {
    return view ? view->palette().color(QPalette::Window) : QColor();
}

} // namespace platform
