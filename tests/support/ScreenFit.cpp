#include "ScreenFit.h"

#include "ClickThrough.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace testsupport {

QAbstractScrollArea *scrolledBy(const QWidget *widget) {
    for (const QWidget *w = widget; w && w->parentWidget(); w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()->parentWidget());
            area && area->viewport() == w->parentWidget())
            return area;
    return nullptr;
}

QStringList cutOff(QWidget *screen) {
    QWidget *window = screen->window();
    const QRect inWindow = window->rect();
    QStringList found;
    for (QWidget *w : screen->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (QAbstractScrollArea *area = scrolledBy(w)) {
            const QRect viewport(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
            if (at.intersects(viewport) && (at.left() < viewport.left() || at.right() > viewport.right()))
                found << QStringLiteral("%1 at %2,%3 %4x%5 across a list of %6")
                             .arg(describe(w))
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .arg(viewport.width());
            continue;
        }
        if (at.intersects(inWindow) && !inWindow.contains(at))
            found << QStringLiteral("%1 at %2,%3 %4x%5")
                         .arg(describe(w))
                         .arg(at.x())
                         .arg(at.y())
                         .arg(at.width())
                         .arg(at.height());
    }
    return found;
}

} // namespace testsupport
