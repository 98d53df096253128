#include "platform/Look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleFactory>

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

namespace {

QString rgba(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

void atLeastTouchTarget(QWidget *widget) {
    widget->setMinimumSize(qMax(widget->minimumWidth(), kTouchTarget),
                           qMax(widget->minimumHeight(), kTouchTarget));
}

QString buttonSheet(ButtonKind kind, const Palette &p) {
    // Colours: normal, pressed, disabled and checked, as background / text / border.
    struct State {
        QColor background, text, border;
    };
    State normal, pressed, disabled, checked;
    int border = 0;
    switch (kind) {
    case ButtonKind::Filled:
        normal = {p.bar, p.barText, p.bar};
        pressed = {p.pressed, p.barText, p.pressed};
        disabled = {p.hairline, p.secondaryInk, p.hairline};
        checked = {p.accent, p.barText, p.accent};
        break;
    case ButtonKind::Outlined:
        border = 2;
        normal = {Qt::transparent, p.ink, p.gold};
        pressed = {p.hairline, p.ink, p.gold};
        disabled = {Qt::transparent, p.secondaryInk, p.hairline};
        checked = {p.accent, p.barText, p.accent};
        break;
    case ButtonKind::Text:
        normal = {Qt::transparent, p.ink, Qt::transparent};
        pressed = {p.hairline, p.ink, Qt::transparent};
        disabled = {Qt::transparent, p.secondaryInk, Qt::transparent};
        checked = {p.surface, p.accent, Qt::transparent};
        break;
    }
    const auto rule = [border](const QString &selector, const State &state) {
        return QStringLiteral("%1 { background-color: %2; color: %3; border: %4px solid %5; }\n")
            .arg(selector, rgba(state.background), rgba(state.text))
            .arg(border)
            .arg(rgba(state.border));
    };
    QString sheet =
        QStringLiteral("QAbstractButton { border-radius: %1px; padding: 0px 14px; min-height: %2px; "
                       "min-width: %3px; font-size: %4px; font-weight: 600; }\n")
            .arg(kCornerRadius)
            .arg(kTouchTarget - 2 * border)
            .arg(kTouchTarget - 2 * 14 - 2 * border)
            .arg(kButtonSize);
    sheet += rule(QStringLiteral("QAbstractButton"), normal);
    sheet += rule(QStringLiteral("QAbstractButton:checked"), checked);
    sheet += rule(QStringLiteral("QAbstractButton:pressed"), pressed);
    sheet += rule(QStringLiteral("QAbstractButton:disabled"), disabled);
    return sheet;
}

// A back chevron drawn in the bar's text colour, as crisp as the screen allows.
QIcon chevronIcon(const QColor &color) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(12, 22);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(10, 2);
    path.lineTo(2, 11);
    path.lineTo(10, 20);
    painter.drawPath(path);
    painter.end();
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

bool removeFromLayout(QLayout *layout, QWidget *widget) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (removeFromLayout(item->layout(), widget))
            return true;
    }
    return false;
}

// Keeps a header bar's title centred over the whole bar, clear of the back control and the
// actions, however the bar's own layout places them. A bar without a layout also gets its back
// control and actions placed at its edges.
class HeaderBarKeeper : public QObject {
public:
    HeaderBarKeeper(QWidget *bar, QLabel *title, QAbstractButton *back,
                    const QList<QAbstractButton *> &actions)
        : QObject(bar), m_bar(bar), m_title(title), m_back(back) {
        for (QAbstractButton *action : actions)
            m_actions << action;
        setObjectName(QStringLiteral("headerBarKeeper"));
        bar->installEventFilter(this);
        place();
    }

    void place() {
        const int width = m_bar->width();
        const int height = m_bar->height();
        const bool mirrored = m_bar->layoutDirection() == Qt::RightToLeft;
        if (!m_bar->layout()) {
            int x = kMargin / 2;
            if (m_back) {
                const QSize size = m_back->sizeHint().expandedTo(m_back->minimumSize());
                const int left = mirrored ? width - x - size.width() : x;
                m_back->setGeometry(left, (height - size.height()) / 2, size.width(), size.height());
            }
            x = kMargin / 2;
            for (const QPointer<QAbstractButton> &action : std::as_const(m_actions)) {
                if (!action || action->isHidden())
                    continue;
                const QSize size = action->sizeHint().expandedTo(action->minimumSize());
                x += size.width();
                const int left = mirrored ? x - size.width() : width - x;
                action->setGeometry(left, (height - size.height()) / 2, size.width(), size.height());
                x += 4;
            }
        }
        // The room the controls take on either side; the title gets the same room off both edges.
        int side = kMargin;
        const auto reserve = [&](QWidget *control) {
            if (!control || control->isHidden() || control->parentWidget() != m_bar)
                return;
            const QRect r = control->geometry();
            side = qMax(side, r.center().x() < width / 2 ? r.right() + 1 + 4 : width - r.left() + 4);
        };
        reserve(m_back);
        for (const QPointer<QAbstractButton> &action : std::as_const(m_actions))
            reserve(action);
        if (m_title)
            m_title->setGeometry(side, 0, qMax(0, width - 2 * side), height);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_bar) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::LayoutRequest:
            case QEvent::Show:
            case QEvent::LayoutDirectionChange:
                place();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_bar;
    QPointer<QLabel> m_title;
    QPointer<QAbstractButton> m_back;
    QList<QPointer<QAbstractButton>> m_actions;
};

// Scroll bars as a phone shows them: thin, over the content, only while it moves.
class LookStyle : public QProxyStyle {
public:
    LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QString lookKind(const QWidget *widget) {
    return widget ? widget->property(kLookKindProperty).toString() : QString();
}

void styleButton(QAbstractButton *button, ButtonKind kind, Scheme scheme) {
    if (!button)
        return;
    static const char *const kinds[] = {"filled", "outlined", "text"};
    button->setProperty(kLookKindProperty, QString::fromLatin1(kinds[int(kind)]));
    button->setStyleSheet(buttonSheet(kind, palette(scheme)));
    button->setCursor(Qt::PointingHandCursor);
    atLeastTouchTarget(button);
}

void styleHeaderBar(QWidget *bar, QLabel *title, QAbstractButton *back,
                    const QList<QAbstractButton *> &actions, Scheme scheme) {
    if (!bar)
        return;
    const Palette &p = palette(scheme);
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("headerBar"));
    bar->setProperty(kLookKindProperty, QStringLiteral("headerBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#%1 { background-color: %2; }").arg(bar->objectName(), rgba(p.bar)));
    bar->setFixedHeight(kHeaderHeight);

    if (title) {
        if (title->parentWidget() != bar) {
            removeFromLayout(title->parentWidget() ? title->parentWidget()->layout() : nullptr, title);
            title->setParent(bar);
        }
        removeFromLayout(bar->layout(), title);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(false);
        title->setMinimumSize(0, 0);
        title->setFont(font(kTitleSize, true));
        title->setStyleSheet(
            QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: bold;")
                .arg(rgba(p.barText))
                .arg(kTitleSize));
        title->setProperty(kLookKindProperty, QStringLiteral("headerTitle"));
        title->show();
        title->raise();
    }

    const QString onBar =
        QStringLiteral(
            "QAbstractButton { background: transparent; border: none; border-radius: %1px; color: %2; "
            "font-size: %3px; min-height: %4px; min-width: %4px; padding: 0px 6px; }\n"
            "QAbstractButton:pressed { background-color: %5; }\n"
            "QAbstractButton:disabled { color: %6; }\n"
            "QAbstractButton:checked { background-color: %7; }\n")
            .arg(kCornerRadius)
            .arg(rgba(p.barText))
            .arg(kButtonSize)
            .arg(kTouchTarget)
            .arg(rgba(p.pressed), rgba(p.secondaryInk), rgba(p.accent));
    if (back) {
        back->setProperty(kLookKindProperty, QStringLiteral("back"));
        back->setStyleSheet(onBar);
        back->setIcon(chevronIcon(p.barText));
        back->setIconSize(QSize(12, 22));
        atLeastTouchTarget(back);
    }
    for (QAbstractButton *action : actions) {
        if (!action)
            continue;
        action->setProperty(kLookKindProperty, QStringLiteral("text"));
        action->setStyleSheet(onBar);
        atLeastTouchTarget(action);
    }

    // Styling again (another look) replaces the keeper rather than stacking one more.
    delete bar->findChild<HeaderBarKeeper *>(QStringLiteral("headerBarKeeper"), Qt::FindDirectChildrenOnly);
    new HeaderBarKeeper(bar, title, back, actions);
}

void styleSlider(QSlider *slider, Scheme scheme) {
    if (!slider)
        return;
    const Palette &p = palette(scheme);
    constexpr int knob = 28;
    constexpr int track = 4;
    slider->setProperty(kLookKindProperty, QStringLiteral("slider"));
    slider->setStyleSheet(
        QStringLiteral("QSlider { background: transparent; min-height: %1px; }\n"
                       "QSlider::groove:horizontal { height: %2px; border-radius: %3px; background: %4; }\n"
                       "QSlider::sub-page:horizontal { border-radius: %3px; background: %5; }\n"
                       "QSlider::add-page:horizontal { border-radius: %3px; background: %4; }\n"
                       "QSlider::handle:horizontal { width: %6px; height: %6px; margin: -%7px 0px; "
                       "border-radius: %8px; background: %9; border: 1px solid %10; }\n"
                       "QSlider::handle:horizontal:disabled { background: %4; }\n")
            .arg(kTouchTarget)
            .arg(track)
            .arg(track / 2)
            .arg(rgba(p.hairline), rgba(p.accent))
            .arg(knob - 2)
            .arg((knob - track) / 2)
            .arg(knob / 2)
            .arg(rgba(p.gold), rgba(p.gold.darker(130))));
    slider->setMinimumHeight(qMax(slider->minimumHeight(), kTouchTarget));
}

void styleProgressBar(QProgressBar *bar, Scheme scheme) {
    if (!bar)
        return;
    const Palette &p = palette(scheme);
    bar->setProperty(kLookKindProperty, QStringLiteral("progress"));
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 4px; background: %1; color: %2; "
                       "text-align: center; font-size: %3px; min-height: 8px; }\n"
                       "QProgressBar::chunk { border-radius: 4px; background: %4; }\n")
            .arg(rgba(p.hairline), rgba(p.ink))
            .arg(kCaptionSize)
            .arg(rgba(p.accent)));
}

void applyApplicationLook() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (dynamic_cast<LookStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new LookStyle);
}

} // namespace platform::look
