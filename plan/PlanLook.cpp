#include "plan/PlanLook.h"

#include "platform/Look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>

namespace plan::look {

namespace pl = platform::look;

void keepTouchSize(QWidget *control) {
    pl::keepTouchSize(control);
}

void styleHeaderBar(QWidget *bar, QAbstractButton *back, QLabel *title) {
    // The back control is a chevron alone; its name stays for those who cannot see it.
    back->setText(QString());
    back->setToolTip(QStringLiteral("Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    pl::styleHeaderBar(bar, title, back);
}

void styleFilledButton(QAbstractButton *button) {
    pl::styleButton(button, pl::ButtonKind::Filled);
}

void styleOutlinedButton(QAbstractButton *button) {
    pl::styleButton(button, pl::ButtonKind::Outlined);
}

void styleProgressBar(QProgressBar *bar, int thickness) {
    pl::styleProgressBar(bar);
    // The platform's bar keeps a least height for its text; the plan's bars are thin lines.
    bar->setStyleSheet(bar->styleSheet() +
                       QStringLiteral("QProgressBar { min-height: 0px; border-radius: %1px; }"
                                      " QProgressBar::chunk { border-radius: %1px; }")
                           .arg(thickness / 2));
    bar->setFixedHeight(thickness);
}

} // namespace plan::look
