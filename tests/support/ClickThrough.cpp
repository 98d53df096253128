/*
 * Drives Qt widgets for tests through their windows' native handles, as a user would, rather than
 * by calling widget slots. The waiting helpers poll with QTest until a window is shown and active,
 * its animations stop, or a scroller rests. tap and the button checks build on centreInWindow,
 * widgetAtCentre and reachableAtCentre to decide whether a click at a widget's centre would hit
 * it. Input goes out as synthetic mouse and key events on the QWindow, each followed by event
 * processing so that its effects exist before the caller's next step.
 */
#include "tests/support/ClickThrough.h"

#include "platform/Slider.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QSet>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace testsupport {

namespace {

// Text a user reads on the widget, for buttons, labels and line edits only; any other widget gives
// an empty text, which describe then leaves out.
QString ownText(const QWidget *widget) {
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return field->text();
    return {};
}

// Brings a widget inside a scroll area into the area's view, as a user scrolls to it.
void scrollIntoView(QWidget *widget) {
    // Every enclosing scroll area is asked in turn, innermost first, so a button in nested areas
    // is brought into each one's view; zero margins scroll no further than needed.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(parent);
        if (area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget, 0, 0);
    }
}

// Whether what the button paints shows in its window. A button lying wholly under an opaque
// widget (a menu bar drawn over it) is not seen, and a user does not aim at what is not seen.
bool seenInWindow(QWidget *button) {
    QWidget *window = button->window();
    // The button's rectangle in window coordinates; one wholly outside the window cannot show at
    // all.
    const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
    if (!area.intersects(window->rect()))
        return false;
    // own is what the button alone paints; there is the same rectangle as the window shows it,
    // with whatever is drawn over it.
    const QImage own = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage there = window->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    qint64 painted = 0;
    qint64 shown = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb pixel = own.pixel(x, y);
            // Pixels the button leaves partly or fully transparent show what lies behind it, so
            // only its fully opaque pixels are compared.
            if (qAlpha(pixel) != 255)
                continue;
            ++painted;
            if (there.valid(x, y) && there.pixel(x, y) == pixel)
                ++shown;
        }
    }
    // At least a tenth of the opaque pixels must match exactly: with 200 opaque pixels, 20
    // matching ones count as seen and 19 do not. A button with no opaque pixel is never seen.
    return painted > 0 && shown * 10 >= painted;
}

} // namespace

bool waitForWindow(QWidget *widget) {
    if (!widget)
        return false;
    QWidget *window = widget->window();
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    // Activation is asked for only when another window is active; failing to become active within
    // QTest's default wait ends the call with false.
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    return true;
}

bool waitForStillness(QWidget *widget, int timeoutMs) {
    if (!widget)
        return false;
    QWidget *window = widget->window();
    // Only animations that are QObject children of the window or of anything in it are found; one
    // parented elsewhere is not waited for.
    const auto moving = [window] {
        const auto animations = window->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
            return animation->state() == QAbstractAnimation::Running;
        });
    };
    // Returns false when some animation still runs after timeoutMs.
    return QTest::qWaitFor([&] { return !moving(); }, timeoutMs);
}

QPoint centreInWindow(const QWidget *widget) {
    return widget->mapTo(widget->window(), widget->rect().center());
}

QWidget *widgetAtCentre(const QWidget *widget) {
    QWidget *window = widget->window();
    const QPoint centre = centreInWindow(widget);
    // A centre outside the window's rectangle is reported as hitting nothing.
    if (!window->rect().contains(centre))
        return nullptr;
    // The deepest visible child under the point, or null when the point shows only the window
    // itself.
    return window->childAt(centre);
}

bool reachableAtCentre(const QWidget *widget) {
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return false;
    const QWidget *hit = widgetAtCentre(widget);
    // A hit on a child, such as a label inside the widget, still counts, since that click belongs
    // to the widget's area.
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

QString describe(const QWidget *widget) {
    if (!widget)
        return QStringLiteral("nothing");
    // Builds text such as QPushButton#save "Save" in panel < main, with parents listed nearest
    // first.
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    const QString shown = ownText(widget);
    if (!shown.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shown);
    QStringList parents;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        // Unnamed parents and Qt's own qt_-named internals are left out of the chain.
        if (!parent->objectName().isEmpty() && !parent->objectName().startsWith(QLatin1String("qt_")))
            parents << parent->objectName();
    }
    if (!parents.isEmpty())
        text += QStringLiteral(" in ") + parents.join(QStringLiteral(" < "));
    return text;
}

QString tap(QWidget *widget, int timeoutMs) {
    if (!widget)
        return QStringLiteral("no widget to click");
    if (!waitForWindow(widget))
        return QStringLiteral("the window of %1 is not shown").arg(describe(widget));
    const QDeadlineTimer deadline(timeoutMs);
    // Polls every 20 ms, so the click waits out a disabled state or a cover that lifts within
    // timeoutMs; the deadline starts only once the window is shown and active.
    while (!(widget->isEnabled() && reachableAtCentre(widget))) {
        if (deadline.hasExpired()) {
            const QPoint centre = centreInWindow(widget);
            // The message gives the widget's own shown and enabled state and what the centre hit
            // instead, which may be nothing.
            return QStringLiteral("%1 (%2, %3) cannot be clicked at its centre (%4, %5): "
                                  "a click there lands on %6")
                .arg(describe(widget))
                .arg(QLatin1String(widget->isVisible() ? "shown" : "hidden"))
                .arg(QLatin1String(widget->isEnabled() ? "enabled" : "disabled"))
                .arg(centre.x())
                .arg(centre.y())
                .arg(describe(widgetAtCentre(widget)));
        }
        QTest::qWait(20);
    }
    // The click goes to the window at the widget's centre, not to the widget, so whatever is on
    // top there takes it.
    tapAt(widget->window(), centreInWindow(widget));
    return {};
}

QString tapDialogButton(const QString &text, int timeoutMs) {
    QAbstractButton *target = nullptr;
    // Each poll looks at the current modal widget again, so a dialog shown later in the wait is
    // found; the first visible button matching the text wins, and an empty text takes the first
    // visible button.
    const auto findButton = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return false;
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && (text.isEmpty() || button->text() == text)) {
                target = button;
                return true;
            }
        }
        return false;
    };
    if (!QTest::qWaitFor(findButton, timeoutMs))
        return QStringLiteral("no dialog with a button \"%1\" is shown").arg(text);
    // tap then waits up to timeoutMs again, so the whole call can take about twice timeoutMs.
    return tap(target, timeoutMs);
}

void tapAt(QWidget *window, QPoint pointInWindow) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointInWindow);
    // Processing events at once lets the click's slots run before the test checks their effects.
    QCoreApplication::processEvents();
}

void typeText(QWidget *window, const QString &text) {
    // Keys go to the top-level window's handle whatever widget is passed.
    QWindow *handle = window->window()->windowHandle();
    for (const QChar c : text) {
        // ASCII characters go as key clicks that QTest maps to keys; any other character is sent
        // as an event with an unknown key, carrying the character as its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(handle, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window->window()->windowHandle(), key, modifiers);
    QCoreApplication::processEvents();
}

static void checkButton(QAbstractButton *button, QStringList &problems, int *checked);

QStringList unreachableButtons(QWidget *scope, int *checked) {
    QStringList problems;
    if (checked)
        *checked = 0;
    if (!scope)
        return {QStringLiteral("no screen to check")};
    // A window that keeps moving is reported but still checked, so its buttons may also show up as
    // unreachable.
    if (!waitForStillness(scope))
        problems << QStringLiteral("%1 does not stop moving").arg(describe(scope->window()));
    // A table gives cells only to the rows near its sight: scrolling one button into view may
    // take others away and bring new ones, which are checked in the next round.
    QSet<const QAbstractButton *> seen;
    // Rounds continue while buttons not yet checked appear, at most 50; buttons are held by
    // QPointer because scrolling can delete them during a round.
    for (int round = 0; round < 50; ++round) {
        QList<QPointer<QAbstractButton>> buttons;
        if (auto *button = qobject_cast<QAbstractButton *>(scope))
            buttons << button;
        for (QAbstractButton *button : scope->findChildren<QAbstractButton *>())
            buttons << button;
        bool fresh = false;
        for (const QPointer<QAbstractButton> &button : buttons) {
            if (!button || seen.contains(button) || !button->isVisible() || !button->isEnabled())
                continue;
            seen.insert(button);
            fresh = true;
            checkButton(button, problems, checked);
        }
        // A round that checks nothing new ends the search.
        if (!fresh)
            break;
    }
    return problems;
}

static void checkButton(QAbstractButton *button, QStringList &problems, int *checked) {
    {
        scrollIntoView(button);
        // A button neither hit by a click nor seen, such as one under an opaque widget, is neither
        // counted nor reported.
        if (!reachableAtCentre(button) && !seenInWindow(button))
            return;
        if (checked)
            ++*checked;
        // A seen button is counted whether or not it passes; only one the click misses is
        // reported.
        if (reachableAtCentre(button))
            return;
        const QPoint centre = centreInWindow(button);
        problems << QStringLiteral("%1 at (%2, %3): a click there lands on %4")
                        .arg(describe(button))
                        .arg(centre.x())
                        .arg(centre.y())
                        .arg(describe(widgetAtCentre(button)));
    }
}

// Counts buttons by state only; no scrolling, stillness wait or hit test takes part.
int visibleButtonCount(QWidget *scope) {
    int count = 0;
    QList<QAbstractButton *> buttons = scope->findChildren<QAbstractButton *>();
    if (auto *button = qobject_cast<QAbstractButton *>(scope))
        buttons.prepend(button);
    for (const QAbstractButton *button : buttons)
        count += button->isVisible() && button->isEnabled() ? 1 : 0;
    return count;
}

QString renderWindow(QWidget *widget, const QString &name) {
    // The environment variable overrides the folder; a folder that cannot be made gives an empty
    // result and no picture.
    QString folder = qEnvironmentVariable("QURAN_RENDER_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/render");
    if (!QDir().mkpath(folder))
        return {};
    waitForStillness(widget);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // Grabs only the top-level window itself, so separate windows such as alerts are not in the
    // picture.
    return widget->window()->grab().save(file) ? file : QString();
}

QString renderWindowWithAlert(QWidget *widget, const QString &name) {
    QString folder = qEnvironmentVariable("QURAN_RENDER_DIR");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/render");
    if (!QDir().mkpath(folder))
        return {};
    QWidget *window = widget->window();
    waitForStillness(window);
    QPixmap picture = window->grab();
    // Each visible message box among the top-level windows is painted at its offset from the
    // window, where it stands on screen; parts beyond the window fall off the picture's edge.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(top);
        if (box && box->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(box->geometry().topLeft() - window->geometry().topLeft(), box->grab());
        }
    }
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return picture.save(file) ? file : QString();
}

void dragSlider(platform::Slider *slider, double value) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    // The style is asked with a horizontal option whatever the slider's orientation, so handle and
    // groove are measured across.
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->QSlider::value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const double span = slider->maximumValue() - slider->minimumValue();
    // A slider with no span drags to its low end. Example: range 0..100, value 50, groove 200 px
    // and handle 20 px give travel 180 and x = groove left + 10 + 90, mid-groove.
    const double fraction = span > 0 ? (value - slider->minimumValue()) / span : 0;
    const int travel = groove.width() - handle.width();
    // Bounding the fraction to -0.2..1.2 lets a value past either end carry the finger up to a
    // fifth of the travel beyond it, so the handle ends at that end.
    int x = groove.left() + handle.width() / 2 + qRound(qBound(-0.2, fraction, 1.2) * travel);
    QWidget *window = slider->window();
    const QPoint from = slider->mapTo(window, handle.center());
    const QPoint to = slider->mapTo(window, QPoint(x, handle.center().y()));
    // Press on the handle's centre, then eight even moves, the last landing on the target.
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window->windowHandle(), from + (to - from) * step / 8);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    QTest::qWait(1);
}

void dragAcross(QWidget *window, QPoint from, QPoint to, int steps, int msPerStep) {
    QWindow *handle = window->window()->windowHandle();
    // Each event comes msPerStep after the last, so the speed a scroller measures matches the
    // chosen pace.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from, msPerStep);
    // A list follows the finger frame by frame: the event loop turns between the moves, at the
    // finger's pace.
    for (int step = 1; step <= steps; ++step) {
        // Integer steps: from (0,0) to (0,100) in 8 steps, the moves fall at y 12, 25, 37, 50 and
        // so on up to 100.
        QTest::mouseMove(handle, from + (to - from) * step / steps, msPerStep);
        QTest::qWait(msPerStep);
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to, msPerStep);
}

bool waitForScrollRest(QAbstractScrollArea *list, int timeoutMs) {
    const QScroller *scroller = QScroller::scroller(list->viewport());
    // Waits on the scroller of the list's viewport; returns false when it is still dragging or
    // gliding after timeoutMs.
    return QTest::qWaitFor([scroller] { return scroller->state() == QScroller::Inactive; }, timeoutMs);
}

} // namespace testsupport
