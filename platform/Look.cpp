/*
 * Builds the application's look from one table of day and night colours: style sheets for buttons,
 * header bars and progress bars, a shared proxy style that both draws and places the knob of
 * horizontal sliders, and an application style with transient scroll bars. Every styling call tags
 * its widget with the lookKind property and may be called again when the scheme changes. Repeated
 * calls replace rather than stack: a button's sheet is reset only when it differs, a header bar's
 * keeper is deleted before a new one is made, and all sliders share one style. Header titles are
 * taken out of the bar's layout and placed by an event filter that follows the bar's resizes and
 * relayouts.
 */
#include "platform/Look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace platform::look {

// Both palettes are function-local statics, built on the first call and kept for the program's
// life, so the returned reference never dangles; any scheme other than Night gets the day palette.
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

// Writes the four channels as 0–255 integers, the alpha included, so the day dim colour becomes
// "rgba(0, 0, 0, 110)".
QString sheetColor(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Starts from the application font so its family and other settings carry over; setting a pixel
// size replaces any point size it had.
QFont font(int pixelSize, bool bold) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

namespace {

QString rgba(const QColor &color) {
    return sheetColor(color);
}

// Builds one base rule with the shared measures, then one colour rule per state; the border is 2
// px wide for Outlined and 0 for the other kinds.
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
    // Each state rule repeats the same border width, so moving between states changes the border's
    // colour but never its width.
    const auto rule = [border](const QString &selector, const State &state) {
        return QStringLiteral("%1 { background-color: %2; color: %3; border: %4px solid %5; }\n")
            .arg(selector, rgba(state.background), rgba(state.text))
            .arg(border)
            .arg(rgba(state.border));
    };
    // The least sizes take off twice the border, and min-width also the 14 px padding on each
    // side: min-height is 44 for Filled and Text and 40 for Outlined, min-width 44 − 28 = 16, or
    // 44 − 28 − 4 = 12 for Outlined.
    QString sheet =
        QStringLiteral("QAbstractButton { border-radius: %1px; padding: 0px 14px; min-height: %2px; "
                       "min-width: %3px; font-size: %4px; font-weight: 600; }\n")
            .arg(kCornerRadius)
            .arg(kTouchTarget - 2 * border)
            .arg(kTouchTarget - 2 * 14 - 2 * border)
            .arg(kButtonSize);
    sheet += rule(QStringLiteral("QAbstractButton"), normal);
    // Checked comes before pressed and disabled because, among rules of equal weight, the later
    // one wins; a checked button that is pressed or disabled therefore shows those colours.
    sheet += rule(QStringLiteral("QAbstractButton:checked"), checked);
    sheet += rule(QStringLiteral("QAbstractButton:pressed"), pressed);
    sheet += rule(QStringLiteral("QAbstractButton:disabled"), disabled);
    return sheet;
}

// A back chevron drawn in the bar's text colour, as crisp as the screen allows.
QIcon chevronIcon(const QColor &color) {
    // Drawn at the screen's device pixel ratio, or 1.0 without an application: the pixmap holds
    // size × ratio pixels, but with the ratio set on it the painter still works in the 12 × 22
    // logical units the path uses.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(12, 22);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // An open angle from (10, 2) in to (2, 11) and back out to (10, 20); the 2-unit inset keeps
    // the round caps of the 2.6-wide pen inside the 12 × 22 box.
    path.moveTo(10, 2);
    path.lineTo(2, 11);
    path.lineTo(10, 20);
    painter.drawPath(path);
    painter.end();
    QIcon icon;
    // The same pixmap serves Normal and Active mode, so the chevron looks the same in either.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Active);
    return icon;
}

// Searches the layout and every nested layout depth first and removes only the first item found
// for the widget. A null layout returns false; this also ends each branch whose item is a widget
// or spacer, since item->layout() is null for those.
bool removeFromLayout(QLayout *layout, QWidget *widget) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            // takeAt hands the item back to the caller; deleting it frees the layout item, not the
            // widget.
            delete layout->takeAt(i);
            // The room it took stays empty, so the controls beside it keep to their edges.
            if (auto *box = qobject_cast<QBoxLayout *>(layout))
                box->insertStretch(i, 1);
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
    // The keeper is parented to the bar, so it is destroyed with the bar. Its fields are guarded
    // pointers, so a title or control deleted before the bar is skipped rather than touched. The
    // filter is installed before the first placement, so every later change of the bar is
    // followed.
    HeaderBarKeeper(QWidget *bar, QLabel *title, QAbstractButton *back,
                    const QList<QAbstractButton *> &actions)
        : QObject(bar), m_bar(bar), m_title(title), m_back(back) {
        for (QAbstractButton *action : actions)
            m_actions << action;
        setObjectName(QStringLiteral("headerBarKeeper"));
        bar->installEventFilter(this);
        place();
    }

    // Recomputed in full on every call from the bar's current size and direction; the keeper holds
    // no placement state between calls.
    void place() {
        const int width = m_bar->width();
        const int height = m_bar->height();
        const bool mirrored = m_bar->layoutDirection() == Qt::RightToLeft;
        if (!m_bar->layout()) {
            // Without a layout the back control sits kMargin / 2 = 8 px from the leading edge, and
            // the actions pile inward from the trailing edge with 4 px between them. On a 390-wide
            // bar the counter goes 8 → 52, so a first 44-wide action sits at x = 390 − 52 = 338,
            // and the counter moves on to 56. Hidden or deleted actions take no room.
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
                // Mirrored, the same counter is measured from the left edge instead: left = x −
                // width, so the first action sits at x = 8.
                const int left = mirrored ? x - size.width() : width - x;
                action->setGeometry(left, (height - size.height()) / 2, size.width(), size.height());
                x += 4;
            }
        }
        // The room the controls take on either side; the title gets the same room off both edges.
        int leading = kMargin;
        int trailing = kMargin;
        // A control counts by the half of the bar its centre lies in, not by its role, so mirrored
        // bars and layouts that move the controls are handled alike. Controls parented elsewhere
        // are skipped because their geometry is not in the bar's coordinates. For example, a back
        // control spanning x 8–51 gives leading = 51 + 1 + 4 = 56.
        const auto reserve = [&](QWidget *control) {
            if (!control || control->isHidden() || control->parentWidget() != m_bar)
                return;
            const QRect r = control->geometry();
            if (r.center().x() < width / 2)
                leading = qMax(leading, r.right() + 1 + 4);
            else
                trailing = qMax(trailing, width - r.left() + 4);
        };
        reserve(m_back);
        for (const QPointer<QAbstractButton> &action : std::as_const(m_actions))
            reserve(action);
        if (!m_title)
            return;
        // Centred over the whole bar when the title fits there; otherwise over the room the
        // controls leave, so that as much of it as possible shows.
        const int side = qMax(leading, trailing);
        if (m_title->sizeHint().width() <= width - 2 * side)
            m_title->setGeometry(side, 0, width - 2 * side, height);
        else
            m_title->setGeometry(leading, 0, qMax(0, width - leading - trailing), height);
    }

protected:
    // Re-places the title and controls on resize, layout request, show and direction change of the
    // bar. Every event is passed on, so the bar itself still receives it.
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
    // Wraps Fusion and changes only one hint, turning scroll bars transient; every other hint is
    // Fusion's.
    LookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_ScrollBar_Transient)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// All sliders share one style instance, so each slider carries its scheme in this property for the
// drawing code to read.
constexpr char kSchemeProperty[] = "lookScheme";
// kKnob is both the knob's diameter and the length the style reports for it; kTrack is the track's
// thickness in pixels.
constexpr int kKnob = 28;
constexpr int kTrack = 4;

// Sliders drawn by one style that also places their knob, so that where the knob shows, where
// a press finds it and how far a drag moves it all agree.
// A slider that a screen gives a style sheet of its own is left to that sheet over the plain style.
class SliderStyle : public QProxyStyle {
public:
    SliderStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // A widget with a style sheet of its own gets Fusion's measures, rects and drawing unchanged.
    static bool ownSheet(const QWidget *widget) { return widget && !widget->styleSheet().isEmpty(); }

    // The slider's thickness is the touch target, so its size hint reaches that height; the knob's
    // length and thickness match the drawn 28 px circle.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override {
        if (ownSheet(widget))
            return QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
        case PM_SliderLength:
        case PM_SliderControlThickness:
            return kKnob;
        case PM_SliderThickness:
            return kTouchTarget;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_Slider || !slider || slider->orientation != Qt::Horizontal || ownSheet(widget))
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect r = slider->rect;
        switch (sub) {
        case SC_SliderGroove:
            return r;
        case SC_SliderHandle: {
            // The knob's left edge ranges over the width less one knob, so the knob always stays
            // wholly inside the slider. On a 300-wide slider from 0 to 100 at 50, x =
            // sliderPositionFromValue over 272 = 136, so the knob spans 136 to 163. The knob is
            // found and dragged by this same rect, so what is hit agrees with what is drawn.
            const int x = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                  r.width() - kKnob, slider->upsideDown);
            return QRect(r.x() + x, r.y() + (r.height() - kKnob) / 2, kKnob, kKnob);
        }
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_Slider || !slider || slider->orientation != Qt::Horizontal || ownSheet(widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The scheme comes from the property styleSlider sets; a slider without that property
        // reads 0 and so is drawn in the day look.
        const Palette &p =
            palette(widget && widget->property(kSchemeProperty).toInt() == int(Scheme::Night) ? Scheme::Night
                                                                                              : Scheme::Day);
        const QRect knob = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
        const bool enabled = option->state & State_Enabled;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // The track runs between the knob's centres at its two end positions, half a knob in from
        // each side, so the filled part reaches exactly to the knob's centre at every value. The
        // 0.5 centres the 4 px track on the middle of the rect's centre pixel row.
        const qreal y = slider->rect.center().y() + 0.5 - kTrack / 2.0;
        const qreal left = slider->rect.left() + kKnob / 2.0;
        const qreal right = slider->rect.right() + 1 - kKnob / 2.0;
        painter->setBrush(p.hairline);
        painter->drawRoundedRect(QRectF(left, y, right - left, kTrack), kTrack / 2.0, kTrack / 2.0);
        painter->setBrush(enabled ? p.accent : p.secondaryInk);
        painter->drawRoundedRect(QRectF(left, y, knob.center().x() - left, kTrack), kTrack / 2.0,
                                 kTrack / 2.0);
        painter->setBrush(enabled ? p.gold : p.hairline);
        painter->setPen(QPen(p.gold.darker(130), 1));
        // Inset by half a pixel so the 1 px outline falls inside the knob rect rather than half
        // outside it.
        painter->drawEllipse(QRectF(knob).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }
};

// One SliderStyle serves every slider and is parented to the application, so it is deleted with
// it; the guarded pointer makes a later call build a new one if that has happened. A widget does
// not take ownership of a style set on it, which is why the application owns this one.
QStyle *sliderStyle() {
    static QPointer<SliderStyle> style;
    if (!style) {
        style = new SliderStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

} // namespace

// Empty for a null widget or for one never styled here.
QString lookKind(const QWidget *widget) {
    return widget ? widget->property(kLookKindProperty).toString() : QString();
}

// For example, a button with a 120 × 32 hint, Minimum across and Fixed down. Across, 120 reaches
// 44 and Minimum has no shrink flag, so its least width is left as it was. Down, 32 falls short,
// so its least height becomes at least 44.
void keepTouchSize(QWidget *control) {
    // A layout keeps a control whose policy will not let it shrink at its size hint, its whole
    // text; a least size set here would stand in for that hint and let the layout squeeze the
    // text. Only a way the hint leaves under the touch target is grown.
    const QSize hint = control->sizeHint();
    const QSizePolicy policy = control->sizePolicy();
    const auto keepsHint = [](int hinted, QSizePolicy::Policy way) {
        return hinted >= kTouchTarget && !(way & QSizePolicy::ShrinkFlag);
    };
    const int width = keepsHint(hint.width(), policy.horizontalPolicy())
                          ? control->minimumWidth()
                          : qMax(control->minimumWidth(), kTouchTarget);
    const int height = keepsHint(hint.height(), policy.verticalPolicy())
                           ? control->minimumHeight()
                           : qMax(control->minimumHeight(), kTouchTarget);
    control->setMinimumSize(width, height);
}

void styleImageButton(QAbstractButton *button) {
    if (!button)
        return;
    // Image buttons get no style sheet; only a QPushButton is made flat, and other button classes
    // keep their own frame.
    button->setProperty(kLookKindProperty, QStringLiteral("image"));
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setFlat(true);
    keepTouchSize(button);
}

QString buttonSheet(ButtonKind kind, Scheme scheme) {
    return buttonSheet(kind, palette(scheme));
}

void styleButton(QAbstractButton *button, ButtonKind kind, Scheme scheme) {
    if (!button)
        return;
    // kButtonKindNames is indexed in the enum's order: Filled, Outlined, Text.
    button->setProperty(kLookKindProperty, QString::fromLatin1(kButtonKindNames[int(kind)]));
    // Screens style again whenever their look may have changed; an unchanged sheet is not set
    // again, which would polish the button anew for nothing.
    const QString sheet = buttonSheet(kind, scheme);
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
    button->setCursor(Qt::PointingHandCursor);
    keepTouchSize(button);
}

void styleHeaderBar(QWidget *bar, QLabel *title, QAbstractButton *back,
                    const QList<QAbstractButton *> &actions, Scheme scheme) {
    if (!bar)
        return;
    const Palette &p = palette(scheme);
    // The background rule selects the bar by object name, so it does not reach the child widgets a
    // sheet otherwise cascades to; a bar without a name gets one first. WA_StyledBackground is
    // what makes a plain QWidget paint a sheet's background at all.
    if (bar->objectName().isEmpty())
        bar->setObjectName(QStringLiteral("headerBar"));
    bar->setProperty(kLookKindProperty, QStringLiteral("headerBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        QStringLiteral("QWidget#%1 { background-color: %2; }").arg(bar->objectName(), rgba(p.bar)));
    bar->setFixedHeight(kHeaderHeight);

    if (title) {
        // A title that lives elsewhere is first taken out of its old parent's layout and then
        // reparented. It is then taken out of the bar's layout as well, so only the keeper places
        // it.
        if (title->parentWidget() != bar) {
            removeFromLayout(title->parentWidget() ? title->parentWidget()->layout() : nullptr, title);
            title->setParent(bar);
        }
        removeFromLayout(bar->layout(), title);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(false);
        // No least size, so the keeper can narrow the title below its hint when the controls leave
        // little room.
        title->setMinimumSize(0, 0);
        title->setFont(font(kTitleSize, true));
        title->setStyleSheet(
            QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: bold;")
                .arg(rgba(p.barText))
                .arg(kTitleSize));
        title->setProperty(kLookKindProperty, QStringLiteral("headerTitle"));
        // show() is needed because reparenting hides a widget; raise() keeps the title above the
        // controls it may overlap.
        title->show();
        title->raise();
    }

    // One sheet serves the back control and every action; %4 fills both min-height and min-width,
    // so each is at least kTouchTarget square.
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
        keepTouchSize(back);
    }
    for (QAbstractButton *action : actions) {
        if (!action)
            continue;
        action->setProperty(kLookKindProperty, QStringLiteral("text"));
        action->setStyleSheet(onBar);
        keepTouchSize(action);
    }

    // Styling again (another look) replaces the keeper rather than stacking one more.
    delete bar->findChild<HeaderBarKeeper *>(QStringLiteral("headerBarKeeper"), Qt::FindDirectChildrenOnly);
    new HeaderBarKeeper(bar, title, back, actions);
}

void styleSlider(QSlider *slider, Scheme scheme) {
    if (!slider)
        return;
    slider->setProperty(kLookKindProperty, QStringLiteral("slider"));
    slider->setProperty(kSchemeProperty, int(scheme));
    // The style is set only when it differs, since setting a style polishes the widget anew.
    if (slider->style() != sliderStyle())
        slider->setStyle(sliderStyle());
    slider->setMinimumHeight(qMax(slider->minimumHeight(), kTouchTarget));
    // Changing a dynamic property does not repaint, so an update is requested to show a changed
    // scheme at once.
    slider->update();
}

void styleProgressBar(QProgressBar *bar, Scheme scheme) {
    if (!bar)
        return;
    const Palette &p = palette(scheme);
    bar->setProperty(kLookKindProperty, QStringLiteral("progress"));
    bar->setTextVisible(false); // a phone's progress bar is a bar alone; a screen says the figure in a label
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 4px; background: %1; color: %2; "
                       "text-align: center; font-size: %3px; min-height: 8px; }\n"
                       "QProgressBar::chunk { border-radius: 4px; background: %4; }\n")
            .arg(rgba(p.hairline), rgba(p.ink))
            .arg(kCaptionSize)
            .arg(rgba(p.accent)));
}

void applyApplicationLook() {
    // Does nothing without a QApplication, since a core application has no widget style, and
    // nothing when the look is already installed, so it may be called more than once.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (dynamic_cast<LookStyle *>(QApplication::style()))
        return;
    QApplication::setStyle(new LookStyle);
}

} // namespace platform::look
