#include "plan/PlanLook.h"

#include "platform/Look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

namespace plan::look {

namespace pl = platform::look;

namespace {

QString hex(const QColor &colour) {
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QIcon backChevron(const QColor &colour) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath chevron;
    chevron.moveTo(29, 10);
    chevron.lineTo(15, 24);
    chevron.lineTo(29, 38);
    painter.drawPath(chevron);
    return QIcon(pixmap);
}

} // namespace

void keepTouchSize(QWidget *control) {
    control->setMinimumSize(std::max(control->minimumWidth(), pl::kTouchTarget),
                            std::max(control->minimumHeight(), pl::kTouchTarget));
}

void styleHeaderBar(QWidget *bar, QAbstractButton *back, QLabel *title) {
    const pl::Palette &colours = pl::palette();
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(pl::kHeaderHeight);
    bar->setStyleSheet(
        QStringLiteral("QWidget#%1 { background-color: %2; }"
                       " QLabel { color: %3; background: transparent; }"
                       " QPushButton { border: none; background: transparent; }"
                       " QPushButton:pressed { background-color: %4; border-radius: %5px; }")
            .arg(bar->objectName(), hex(colours.bar), hex(colours.barText), hex(colours.pressed))
            .arg(pl::kCornerRadius));
    if (QLayout *layout = bar->layout()) {
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSpacing(6);
    }
    back->setText(QString());
    back->setIcon(backChevron(colours.barText));
    back->setIconSize(QSize(28, 28));
    back->setFixedSize(pl::kTouchTarget, pl::kTouchTarget);
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    title->setFont(pl::font(pl::kTitleSize, true));
    title->setAlignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void styleFilledButton(QAbstractButton *button) {
    const pl::Palette &colours = pl::palette();
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none;"
                                         " border-radius: %3px; padding: 10px 16px; font-size: %4px;"
                                         " font-weight: bold; }"
                                         " QPushButton:pressed { background-color: %5; }")
                              .arg(hex(colours.bar), hex(colours.barText))
                              .arg(pl::kCornerRadius)
                              .arg(pl::kButtonSize)
                              .arg(hex(colours.pressed)));
    keepTouchSize(button);
}

void styleOutlinedButton(QAbstractButton *button) {
    const pl::Palette &colours = pl::palette();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: 2px solid %2;"
                       " border-radius: %3px; padding: 9px 16px; font-size: %4px; }"
                       " QPushButton:pressed { background-color: %5; }")
            .arg(hex(colours.surface), hex(colours.bar))
            .arg(pl::kCornerRadius)
            .arg(pl::kButtonSize)
            .arg(hex(colours.hairline)));
    keepTouchSize(button);
}

QString segmentSheet(bool chosen) {
    const pl::Palette &colours = pl::palette();
    return QStringLiteral("QPushButton { border: 1px solid %1; border-radius: %2px; padding: 8px;"
                          " background-color: %3; color: %4; font-size: %5px; }")
        .arg(hex(colours.accent))
        .arg(pl::kCornerRadius)
        .arg(chosen ? hex(colours.accent) : hex(colours.surface),
             chosen ? hex(QColor(Qt::white)) : hex(colours.accent))
        .arg(pl::kButtonSize);
}

void styleProgressBar(QProgressBar *bar, int thickness) {
    const pl::Palette &colours = pl::palette();
    bar->setTextVisible(false);
    bar->setFixedHeight(thickness);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { background-color: %1; border: none; border-radius: %2px; }"
                       " QProgressBar::chunk { background-color: %3; border-radius: %2px; }")
            .arg(hex(colours.hairline))
            .arg(thickness / 2)
            .arg(hex(colours.accent)));
}

QString groundSheet(const QString &screen) {
    const pl::Palette &colours = pl::palette();
    return QStringLiteral("QWidget#%1 { background-color: %2; } QWidget#%1 QLabel { color: %3; }")
        .arg(screen, hex(colours.background), hex(colours.ink));
}

} // namespace plan::look
