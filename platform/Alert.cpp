#include "platform/Alert.h"

#include "platform/Animation.h"
#include "platform/Gestures.h"
#include "platform/Log.h"
#include "platform/Look.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {

QMutex g_recordsMutex;
QList<Alert::Record> g_records;

// A translucent dark layer over the window behind an alert, for as long as the alert shows.
class Dimming : public QWidget {
public:
    explicit Dimming(QWidget *window) : QWidget(window) {
        setObjectName(QStringLiteral("alertDimming"));
        setAttribute(Qt::WA_TransparentForMouseEvents); // the alert is modal: input never gets here
        // A window's style sheet must not give the layer an opaque background of its own.
        setStyleSheet(QStringLiteral("background: transparent;"));
        setGeometry(window->rect());
        window->installEventFilter(this);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parentWidget()) {
            if (event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            else if (event->type() == QEvent::ChildAdded)
                QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), look::palette().dim); }
};

// The alert as a phone shows it: a rounded card of a phone's proportions centred over the
// window, the title in bold, the message at reading size, and full-width buttons under a
// hairline. The card grows with its message, wrapped at words, up to most of the window's height;
// a longer message scrolls under the finger inside it, the buttons staying in sight. It stays a
// message box underneath, for its keyboard handling (Return and Escape press the button) and for
// the tests that find alerts among the shown windows; the texts are its own labels, since the
// message box switches word wrap on and off by a desktop's measures.
class AlertCard : public QMessageBox {
public:
    static constexpr int kWidth = 270;
    static constexpr int kRadius = 14;

    explicit AlertCard(QWidget *parent) : QMessageBox(parent) {
        setObjectName(QStringLiteral("alertCard"));
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    }

    // Lays the box out as a card once its texts and button are set.
    void arrange(const QString &title, const QString &message) {
        const look::Palette &p = look::palette();
        // The box's own labels stay, hidden, for what the box does with them.
        for (QLabel *label : findChildren<QLabel *>())
            label->hide();
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("qt_msgbox_buttonbox"));
        delete layout();

        auto *card = new QVBoxLayout(this);
        card->setContentsMargins(0, 0, 0, 0);
        card->setSpacing(0);

        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("alertTexts"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        m_scroll->viewport()->setAutoFillBackground(false);
        new DragScroller(m_scroll);
        m_texts = new QWidget;
        m_texts->setAutoFillBackground(false);
        auto *texts = new QVBoxLayout(m_texts);
        texts->setContentsMargins(look::kMargin, 20, look::kMargin, 20);
        texts->setSpacing(6);
        const auto addText = [&](const QString &text, const QString &name, int size, bool bold) {
            auto *label = new QLabel(m_texts);
            label->setObjectName(name);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignCenter);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            label->setFont(look::font(size, bold));
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(p.ink.name()));
            texts->addWidget(label);
        };
        if (title.isEmpty()) {
            addText(message, QStringLiteral("alertMessage"), look::kBodySize, false);
        } else {
            addText(title, QStringLiteral("alertTitle"), look::kBodySize + 1, true);
            addText(message, QStringLiteral("alertMessage"), look::kBodySize, false);
        }
        m_scroll->setWidget(m_texts);
        card->addWidget(m_scroll);

        if (buttons) {
            buttons->setOrientation(Qt::Vertical);
            buttons->setCenterButtons(false);
            buttons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            if (buttons->layout()) {
                buttons->layout()->setSpacing(0);
                buttons->layout()->setContentsMargins(0, 0, 0, 0);
            }
            // Each button spans the card, with a hairline above it; the bottom corners follow the card.
            buttons->setStyleSheet(
                QStringLiteral(
                    "QPushButton { background: transparent; color: %1; border: none; border-top: 1px "
                    "solid %2; border-radius: 0px; min-height: %3px; font-size: %4px; font-weight: "
                    "600; padding: 0px 12px; }\n"
                    "QPushButton:pressed { background-color: %5; }\n")
                    .arg(p.accent.darker(115).name(), p.hairline.name())
                    .arg(look::kTouchTarget)
                    .arg(look::kButtonSize)
                    .arg(p.hairline.name()));
            for (QAbstractButton *button : buttons->buttons()) {
                button->setProperty(look::kLookKindProperty, QStringLiteral("alertButton"));
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            }
            card->addWidget(buttons);
        }
        m_buttons = buttons;
    }

protected:
    bool event(QEvent *event) override {
        // The message box sizes itself as a desktop dialog on every layout request; the card keeps its own
        // size.
        if (event->type() == QEvent::LayoutRequest) {
            const bool result = QDialog::event(event);
            fitCard();
            return result;
        }
        return QMessageBox::event(event);
    }

    void showEvent(QShowEvent *event) override {
        QMessageBox::showEvent(event);
        fitCard();
    }

    void resizeEvent(QResizeEvent *event) override {
        QMessageBox::resizeEvent(event);
        // Cut to its rounded shape, where the platform can; a window cannot be see-through on
        // every platform, and its corners would show black.
        setMask(QRegion(roundedPath().toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Around the rounded card, the dimmed screen it stands over: its corners show what lies
        // behind them whether or not the platform cuts the window to its shape.
        if (!m_backdrop.isNull())
            painter.drawPixmap(0, 0, m_backdrop);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedPath(), look::palette().surface);
    }

private:
    QPainterPath roundedPath() const {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        return path;
    }

    void fitCard() {
        if (!layout() || !m_scroll)
            return;
        QWidget *behind = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area =
            behind ? behind->geometry()
                   : (screen() ? screen()->availableGeometry() : QRect(0, 0, kWidth * 2, kWidth * 3));
        const int width = qMin(kWidth, qMax(200, area.width() - 2 * look::kMargin));
        const int buttons = m_buttons ? m_buttons->sizeHint().height() : 0;
        const int texts = m_texts->layout()->totalHeightForWidth(width);
        // Most of the window's height at most; the message scrolls inside beyond it.
        const int most = qMax(buttons + look::kTouchTarget, area.height() * 4 / 5);
        const int height = qMin(texts + buttons, most);
        m_scroll->setFixedHeight(height - buttons);
        if (size() != QSize(width, height))
            setFixedSize(width, height);
        move(area.center() - QPoint(width / 2, height / 2));
        if (behind && isVisible()) {
            const QRect under(behind->mapFromGlobal(pos()), size());
            m_backdrop = behind->grab(under);
        }
    }

    QScrollArea *m_scroll = nullptr;
    QWidget *m_texts = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPixmap m_backdrop;
};

void openMessageBox(const QString &title, const QString &message, const QString &button, QWidget *parent) {
    QWidget *behind = parent ? parent : QApplication::activeWindow();
    auto *box = new AlertCard(behind);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title.isEmpty() ? QStringLiteral("Quran") : title);
    box->setTextFormat(Qt::PlainText);
    if (title.isEmpty()) {
        box->setText(message);
    } else {
        box->setText(title);
        box->setInformativeText(message);
    }
    // The informative text's label does not follow setTextFormat: alert texts can come from
    // services, so every label of the box shows plain text.
    const auto labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
    box->setDefaultButton(box->addButton(button, QMessageBox::AcceptRole));
    box->arrange(title, message);
    if (behind && behind->window()->isVisible()) {
        auto *dimming = new Dimming(behind->window());
        QObject::connect(box, &QDialog::finished, dimming, &QObject::deleteLater);
        QObject::connect(box, &QObject::destroyed, dimming, &QObject::deleteLater);
    }
    box->open();
}

} // namespace

void Alert::show(const QString &title, const QString &message, const QString &button, QWidget *parent) {
    {
        QMutexLocker lock(&g_recordsMutex);
        g_records.append({title, message, button});
    }
    log(QStringLiteral("Alert: %1 - %2").arg(logValue(title), logValue(message, 500)));

    // Without a widget application (command-line tools) the record and the log line are all.
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    if (QThread::currentThread() == application->thread()) {
        openMessageBox(title, message, button, parent);
        return;
    }
    // Widgets live on the main thread only.
    QPointer<QWidget> guardedParent(parent);
    QMetaObject::invokeMethod(
        application,
        [title, message, button, guardedParent, hadParent = parent != nullptr] {
            if (hadParent && !guardedParent)
                return; // the screen that asked is gone
            openMessageBox(title, message, button, guardedParent);
        },
        Qt::QueuedConnection);
}

QList<Alert::Record> Alert::shown() {
    QMutexLocker lock(&g_recordsMutex);
    return g_records;
}

void Alert::clearRecords() {
    QMutexLocker lock(&g_recordsMutex);
    g_records.clear();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Covers its view: dims it, spins, and takes every input event meant for it. One that lets input
// through only spins, over the view's centre, and leaves the view as usable as before.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    BusyOverlay(QWidget *view, bool blocksInput) : QWidget(view), m_view(view), m_blocksInput(blocksInput) {
        setObjectName(QStringLiteral("progressOverlay"));
        if (blocksInput) {
            setAttribute(Qt::WA_AcceptTouchEvents);
            setAttribute(Qt::WA_NoMousePropagation);
            setFocusPolicy(Qt::StrongFocus);
        } else {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setFocusPolicy(Qt::NoFocus);
        }
        setGeometry(view->rect());
        m_spin.setInterval(80);
        connect(&m_spin, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % kSpokes;
            update();
        });
        view->installEventFilter(this);
    }

    bool isHiding() const { return m_hiding; }
    bool blocksInput() const { return m_blocksInput; }

    void present() {
        const QWidget *focus = QApplication::focusWidget();
        if (m_blocksInput && focus && (focus == m_view || m_view->isAncestorOf(focus)))
            m_previousFocus = const_cast<QWidget *>(focus);
        show();
        raise();
        if (m_previousFocus)
            setFocus(Qt::OtherFocusReason);
    }

    // Taken back while it fades out: shown and taking input again, as a new one would.
    void revive() {
        m_hiding = false;
        setAttribute(Qt::WA_TransparentForMouseEvents, !m_blocksInput);
        Animation::setAlpha(this, 1.0);
        present();
    }
    // Deleted on the next turn of the loop: never taken back.
    void leave() {
        m_leaving = true;
        deleteLater();
    }
    bool isLeaving() const { return m_leaving; }

    // Stops taking input and gives the keyboard back; removal follows.
    void dismiss() {
        m_hiding = true;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (hasFocus() && m_previousFocus)
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        clearFocus();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_view) {
            if (event->type() == QEvent::Resize)
                setGeometry(m_view->rect());
            else if (event->type() == QEvent::ChildAdded)
                // A child added after us would be stacked above us.
                QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }

    bool event(QEvent *event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::ContextMenu:
            if (m_hiding || !m_blocksInput)
                break;
            event->accept();
            return true;
        default:
            break;
        }
        return QWidget::event(event);
    }

    void showEvent(QShowEvent *) override { m_spin.start(); }
    void hideEvent(QHideEvent *) override { m_spin.stop(); }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = 14;
        if (m_blocksInput) {
            painter.fillRect(rect(), QColor(0, 0, 0, 128));
        } else {
            // A small dark square behind the spokes, so they show on a light or a dark page.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 150));
            painter.drawRoundedRect(
                QRectF(rect().center() - QPointF(2 * radius, 2 * radius), QSizeF(4 * radius, 4 * radius)), 8,
                8);
        }
        painter.translate(rect().center());
        QPen pen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap);
        for (int i = 0; i < kSpokes; ++i) {
            const int age = (m_step - i + kSpokes) % kSpokes;
            QColor color(Qt::white);
            color.setAlphaF(1.0 - 0.8 * age / kSpokes);
            pen.setColor(color);
            painter.setPen(pen);
            painter.save();
            painter.rotate(i * 360.0 / kSpokes);
            painter.drawLine(QPointF(0, -radius * 0.55), QPointF(0, -radius));
            painter.restore();
        }
    }

private:
    static constexpr int kSpokes = 12;
    QWidget *m_view;
    bool m_blocksInput;
    QPointer<QWidget> m_previousFocus;
    QTimer m_spin;
    int m_step = 0;
    bool m_hiding = false;
    bool m_leaving = false;
};

BusyOverlay *overlayOf(const QWidget *view) {
    if (!view)
        return nullptr;
    const auto overlays = view->findChildren<BusyOverlay *>(Qt::FindDirectChildrenOnly);
    for (BusyOverlay *overlay : overlays) {
        if (!overlay->isHiding())
            return overlay;
    }
    return nullptr;
}

} // namespace

void ProgressOverlay::show(QWidget *view, bool /*animated*/, Input input) {
    if (!view)
        return;
    const bool blocks = input == Input::Blocked;
    if (BusyOverlay *overlay = overlayOf(view)) {
        if (overlay->blocksInput() == blocks) {
            overlay->raise();
            return;
        }
        delete overlay;
    }
    // One still fading out of the same kind is taken back (shown again at once); any other goes now.
    BusyOverlay *taken = nullptr;
    const auto leaving = view->findChildren<BusyOverlay *>(Qt::FindDirectChildrenOnly);
    for (BusyOverlay *overlay : leaving) {
        if (!taken && !overlay->isLeaving() && overlay->blocksInput() == blocks)
            taken = overlay;
        else
            delete overlay;
    }
    if (taken)
        taken->revive();
    else
        (new BusyOverlay(view, blocks))->present();
}

void ProgressOverlay::hide(QWidget *view, bool animated) {
    BusyOverlay *overlay = overlayOf(view);
    if (!overlay)
        return;
    overlay->dismiss();
    if (animated) {
        QPointer<BusyOverlay> guarded(overlay);
        Animation::animateAlpha(overlay, 0.0, 0.25, [guarded] {
            if (guarded)
                guarded->leave();
        });
    } else {
        overlay->hide();
        overlay->leave();
    }
}

bool ProgressOverlay::isShown(const QWidget *view) {
    return overlayOf(view) != nullptr;
}

bool ProgressOverlay::blocksInput(const QWidget *view) {
    const BusyOverlay *overlay = overlayOf(view);
    return overlay && overlay->blocksInput();
}

} // namespace platform

#include "Alert.moc"
