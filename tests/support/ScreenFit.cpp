#include "ScreenFit.h"

#include "ClickThrough.h"

#include "platform/FittingLabel.h"
#include "platform/ViewStyle.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QScroller>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>
#include <QtMath>

#include <tuple>
#include <utility>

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

namespace {

const QChar kEllipsis(0x2026);

// A widget described, a long text cut short.
QString named(const QWidget *widget) {
    const QString text = describe(widget);
    return text.size() > 160 ? text.left(160) + QStringLiteral("...") : text;
}

// The part of the widget its parents leave in sight, in its own coordinates. Inside the content
// of a list that a finger scrolls only across counts: the content moves up and down under it. A
// scroll area that no finger moves (only a mouse wheel does) cuts what it does not show.
QRect roomInSight(const QWidget *widget) {
    const QWidget *window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    QRect room(origin, widget->size());
    bool acrossOnly = false;
    for (const QWidget *w = widget; w != window;) {
        w = w->parentWidget();
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
            area && area->viewport() == w && QScroller::hasScroller(area->viewport()))
            acrossOnly = true;
        if (acrossOnly)
            room &= QRect(at.x(), room.y(), at.width(), room.height());
        else
            room &= at;
    }
    return room.translated(-origin);
}

bool faded(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (platform::viewAlpha(w) == 0)
            return true;
    return false;
}

// Whether the middle of that part of the widget shows the widget, not another one drawn over it
// (a menu bar over the titles it hides, a busy cover).
bool uncovered(const QWidget *widget, const QRect &part) {
    const QWidget *window = widget->window();
    const QWidget *shown = window->childAt(widget->mapTo(window, part.center()));
    return shown == widget || widget->isAncestorOf(shown);
}

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString roomText(const QRect &room, const QRect &needed) {
    return QStringLiteral("has %1, needs %2").arg(sizeText(room.size()), sizeText(needed.size()));
}

// Up and down a text needs the room its glyphs take, not its font's whole line: fonts with tall
// marks above and below (the Arabic ones) have lines far taller than their letters.
QRect inked(const QRect &lines, const QFont &font, const QString &text) {
    if (text.trimmed().isEmpty())
        return lines;
    const QFontMetrics metrics(font);
    // The outlines of the shaped text, from its baseline.
    QPainterPath outline;
    outline.addText(0, 0, font, QString(text).remove(QLatin1Char('&')));
    const QRect ink = outline.boundingRect().toAlignedRect();
    const int above = qMax(0, metrics.ascent() + ink.top());
    const int below = qMax(0, metrics.descent() - ink.bottom() - 1);
    return lines.adjusted(0, above, 0, -below);
}

// Where the label's text is drawn and the rectangle its text needs there, in the font it draws
// with (a fitting label's smaller one where it is too narrow for its font).
std::pair<QRect, QRect> labelRoom(const QLabel *label) {
    QRect room = label->contentsRect();
    const int margin = label->margin();
    room.adjust(margin, margin, -margin, -margin);
    const auto *fitting = qobject_cast<const platform::FittingLabel *>(label);
    const QFont font = fitting ? fitting->fittedFont() : label->font();
    const QFontMetrics metrics(font);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(font);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        const QSize size(qCeil(label->wordWrap() ? document.size().width() : document.idealWidth()),
                         qCeil(document.size().height()));
        return {room, QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room)};
    }
    const int flags =
        int(label->alignment()) | Qt::TextExpandTabs | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return {room, inked(metrics.boundingRect(room, flags, text), font, text)};
}

// Where the button's text (and icon) is drawn and the rectangle they need there.
std::pair<QRect, QRect> buttonRoom(const QAbstractButton *button) {
    QRect room = button->rect();
    if (auto *push = qobject_cast<const QPushButton *>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    }
    const QFontMetrics metrics = button->fontMetrics();
    QSize needed = metrics.boundingRect(QRect(), Qt::TextShowMnemonic, button->text()).size();
    needed.setHeight(qMax(needed.height(), metrics.height()));
    if (!button->icon().isNull()) {
        needed.setWidth(needed.width() + button->iconSize().width() + 4);
        needed.setHeight(qMax(needed.height(), button->iconSize().height()));
    }
    const QRect lines = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, needed, room);
    return {room, button->icon().isNull() ? inked(lines, button->font(), button->text()) : lines};
}

// The rectangle needed holds in room, allowing the pixel that rounding of a font's measures
// gives or takes.
bool holds(const QRect &room, const QRect &needed) {
    return room.adjusted(-1, -1, 1, 1).contains(needed);
}

} // namespace

QStringList textCut(QWidget *scope) {
    QStringList found;
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    widgets.prepend(scope);
    const int windowHeight = scope->window()->height();
    for (QWidget *widget : widgets) {
        // A window of its own inside scope (an alert) is checked as a scope of its own.
        if (widget->window() != scope->window() || !widget->isVisible() || widget->width() <= 0 ||
            widget->height() <= 0 || faded(widget))
            continue;
        const QRect sight = roomInSight(widget);
        if (sight.isEmpty())
            continue;
        QString text;
        QRect room, needed;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            text = label->text();
            if (text.isEmpty() || !label->pixmap().isNull())
                continue;
            std::tie(room, needed) = labelRoom(label);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text();
            if (text.isEmpty())
                continue;
            std::tie(room, needed) = buttonRoom(button);
            // A button's outline belongs to its label: one cut by what holds it looks cut.
            if (!holds(sight, button->rect()) && uncovered(button, sight)) {
                found << QStringLiteral("%1: cut by what holds it, %2 of %3 in sight")
                             .arg(named(widget), sizeText(sight.size()), sizeText(button->size()));
                continue;
            }
        } else if (auto *box = qobject_cast<QTextEdit *>(widget); box && box->isReadOnly()) {
            text = box->toPlainText();
            const QWidget *viewport = box->viewport();
            const int shown = viewport->height();
            const int whole = qCeil(box->document()->size().height());
            if (text.isEmpty() || whole <= shown || box->height() * 3 >= windowHeight ||
                !uncovered(box, sight))
                continue;
            found << QStringLiteral("%1: a text box of %2 shows %3 of its %4 px of text")
                         .arg(named(widget), sizeText(box->size()))
                         .arg(shown)
                         .arg(whole);
            continue;
        } else {
            continue;
        }
        // A text elided on purpose fits; one under another widget drawn over it is not seen.
        if (text.contains(kEllipsis) || holds(room & sight, needed) || !uncovered(widget, room & sight))
            continue;
        if (!holds(room, needed))
            found << QStringLiteral("%1: %2").arg(named(widget), roomText(room, needed));
        else if (!holds(sight, needed))
            found << QStringLiteral("%1: cut by what holds it, %2 of %3 in sight")
                         .arg(named(widget), sizeText((sight & needed).size()), sizeText(needed.size()));
    }
    return found;
}

} // namespace testsupport
