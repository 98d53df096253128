/*
 * Screens, the navigation stack that slides them in and out, and the window that holds one root
 * screen. A screen loads its view once, on first need, before it is shown. A push or pop first
 * finishes any slide still under way, then updates the controller list and the bar, sends
 * viewWillDisappear and viewWillAppear, and runs one slide through Private::transition. The
 * callback passed to the slide sends viewDidDisappear and viewDidAppear, and a popped top screen
 * is removed and deleted only there, so callbacks of two transitions never overlap.
 */
#include "platform/ViewController.h"

#include "platform/Animation.h"
#include "platform/Device.h"
#include "platform/Preferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace platform {

ViewController::ViewController(QWidget *parent) : QWidget(parent) {
    // Screens colour themselves with style sheets; a plain QWidget subclass paints none without this.
    setAttribute(Qt::WA_StyledBackground, true);
}

// Runs loadView and viewDidLoad at most once per screen; the stack (as root or on push) and the
// window both call it before showing a screen, so an early call from elsewhere is harmless.
void ViewController::loadViewIfNeeded() {
    if (m_loaded)
        return;
    m_loaded = true; // first, so that a screen touching its view while loading does not load twice
    loadView();
    // Labels show text from preferences, the store and services: plain text, never markup
    // (a screen that wants rich text in a label says so in viewDidLoad).
    const auto labels = findChildren<QLabel *>();
    // findChildren searches the whole subtree, so labels nested inside child widgets are covered;
    // labels created after loading are not touched here.
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
    viewDidLoad();
}

// ---------------------------------------------------------------------------------------------

namespace {
// Slide length before scaling: 0.3 × 1000 × Animation::speedFactor() ms, so 300 ms at factor 1 and
// 150 ms at 0.5.
constexpr double kSlideSeconds = 0.3;
constexpr int kBarHeight = 44;
} // namespace

// State behind the d pointer: the bar's widgets, the stack widget showing one page at a time, and
// controllers ordered root first, top last. A screen being popped leaves controllers at once but
// stays a page of stack until its slide ends.
struct NavigationController::Private {
    NavigationController *q = nullptr;
    QWidget *bar = nullptr;
    QToolButton *back = nullptr;
    QLabel *title = nullptr;
    QStackedWidget *stack = nullptr;
    QList<ViewController *> controllers;

    // The transition under way: the slide, the picture of the screen going away, and the
    // callbacks due when it ends.
    QPointer<QPropertyAnimation> slide;
    QPointer<QLabel> snapshot;
    std::function<void()> pendingDone;
    // Links the top screen's windowTitleChanged to the title label; updateBar replaces it each
    // time the top changes.
    QMetaObject::Connection titleConnection;

    void updateBar();
    void transition(ViewController *from, ViewController *to, bool forward, bool animated,
                    std::function<void()> done);
    void finishTransition();
    ViewController *popTo(qsizetype index, bool animated);
};

void NavigationController::Private::updateBar() {
    // The back button shows only with two or more screens, because popTo refuses to pop the root.
    back->setVisible(controllers.size() > 1);
    // Dropped first, otherwise a screen lower in the stack could still rewrite the title.
    QObject::disconnect(titleConnection);
    ViewController *top = controllers.isEmpty() ? nullptr : controllers.last();
    title->setText(top ? top->windowTitle() : QString());
    if (top)
        titleConnection = QObject::connect(top, &QWidget::windowTitleChanged, title, &QLabel::setText);
}

// Shows to and arranges for done to run once to is in place: at once when there is no from screen
// or no time to animate, else when the slide finishes.
void NavigationController::Private::transition(ViewController *from, ViewController *to, bool forward,
                                               bool animated, std::function<void()> done) {
    // Stored before the early return, so finishTransition, which ends every path, finds and runs
    // it.
    pendingDone = std::move(done);
    // A speed factor that rounds the duration to 0 or below makes even an animated change instant.
    const int ms = animated ? qRound(kSlideSeconds * 1000 * Animation::speedFactor()) : 0;
    if (!from || ms <= 0) {
        stack->setCurrentWidget(to);
        finishTransition();
        return;
    }

    // The screen going away is only a picture while it slides; the real one is already hidden.
    const QRect home = stack->rect();
    // A child label covering the whole stack, holding a pixmap of from taken before the page
    // switch hides it.
    auto *picture = new QLabel(stack);
    picture->setPixmap(from->grab());
    picture->setGeometry(home);
    snapshot = picture;

    stack->setCurrentWidget(to);
    // to gets the full rect now, so the animation only has to change its position.
    to->setGeometry(home);
    picture->show();

    // One stack width to the right: for a 400-wide stack at (0,0) this is (400,0).
    const QPoint offscreen = home.topLeft() + QPoint(home.width(), 0);
    // Forward, the arriving screen slides in from the right over the picture; backward, the
    // picture of the leaving screen slides off to the right and uncovers the arriving one.
    auto *animation = new QPropertyAnimation(forward ? static_cast<QWidget *>(to) : picture, "pos", stack);
    if (forward) {
        // Raised above the picture so it covers it while sliding in.
        to->raise();
        to->move(offscreen);
        animation->setStartValue(offscreen);
        animation->setEndValue(home.topLeft());
    } else {
        // Raised so the picture stays over the arriving screen until it has slid away.
        picture->raise();
        animation->setStartValue(home.topLeft());
        animation->setEndValue(offscreen);
    }
    animation->setDuration(ms);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // With q as context, the connection is cut if the controller is destroyed first.
    QObject::connect(animation, &QAbstractAnimation::finished, q, [this] { finishTransition(); });
    // Held by QPointer, so finishTransition and the destructor see null once the animation is
    // gone.
    slide = animation;
    animation->start();
}

// Called when a slide ends and before every push or pop: cuts a running slide short, removes the
// picture, gives the current page the full rect and runs the pending callback once.
void NavigationController::Private::finishTransition() {
    if (slide) {
        // Disconnected first, so nothing from this animation can call finishTransition again.
        QObject::disconnect(slide, nullptr, q, nullptr);
        slide->stop();
        slide->deleteLater(); // we may be inside its finished signal
        slide = nullptr;
    }
    // A null QPointer makes this a no-op when there was no picture.
    delete snapshot;
    // Undoes the offset of a forward slide that was cut short.
    if (QWidget *current = stack->currentWidget())
        current->setGeometry(stack->rect());
    // exchange clears pendingDone before the call, so a callback that pushes or pops, and so comes
    // back here, cannot run itself twice.
    if (auto done = std::exchange(pendingDone, {}))
        done();
}

// Pops every screen above index and returns the old top, or null when index is not a screen below
// the top. With 4 screens, popTo(1) drops screen 2 at once, slides screen 3 away and shows screen
// 1; popTo(3) or popTo(-1) returns null.
ViewController *NavigationController::Private::popTo(qsizetype index, bool animated) {
    // Runs before the bounds check, so even a refused pop completes a running slide.
    finishTransition();
    if (index < 0 || index >= controllers.size() - 1)
        return nullptr;

    ViewController *from = controllers.takeLast();
    // Screens between the target and the top were never on screen; they just go.
    while (controllers.size() > index + 1) {
        ViewController *hidden = controllers.takeLast();
        // These screens get no disappear calls; they leave the stack widget now and are deleted
        // back in the event loop.
        hidden->m_navigationController = nullptr;
        stack->removeWidget(hidden);
        hidden->deleteLater();
    }
    ViewController *to = controllers.last();
    // Updated before the will calls, so the bar already shows the arriving screen's title during
    // the slide.
    updateBar();

    from->viewWillDisappear(animated);
    // What the leaving screen stored goes to disk now rather than after the idle delay.
    Preferences::saveStandardSoon();
    to->viewWillAppear(animated);
    // QPointer guards let the callback skip a screen deleted before the slide ends.
    QPointer<ViewController> leaving(from), arriving(to);
    QStackedWidget *stackWidget = stack;
    // Backward slide; when it ends the leaving screen gets viewDidDisappear, leaves the stack
    // widget and is deleted later, then the arriving one gets viewDidAppear.
    transition(from, to, false, animated, [leaving, arriving, stackWidget, animated] {
        if (leaving) {
            leaving->viewDidDisappear(animated);
            leaving->m_navigationController = nullptr;
            stackWidget->removeWidget(leaving);
            leaving->deleteLater();
        }
        if (arriving)
            arriving->viewDidAppear(animated);
    });
    // Already scheduled for deletion when not animated, so the pointer is usable only until
    // control returns to the event loop.
    return from;
}

// Puts the bar above the stack widget and, given a root, loads it and makes it the only and
// current page. The root gets no appear calls here; they reach it through this controller's own
// overrides when the controller is shown.
NavigationController::NavigationController(ViewController *root, QWidget *parent)
    : ViewController(parent), d(new Private) {
    d->q = this;

    d->bar = new QWidget(this);
    d->bar->setObjectName(QStringLiteral("navigationBar"));
    d->bar->setFixedHeight(kBarHeight);
    d->bar->setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(d->bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    d->back = new QToolButton(d->bar);
    d->back->setObjectName(QStringLiteral("backButton"));
    d->back->setText(tr("‹ Back"));
    d->back->setAutoRaise(true);
    d->back->setFocusPolicy(Qt::NoFocus);
    d->title = new QLabel(d->bar);
    d->title->setObjectName(QStringLiteral("navigationTitle"));
    d->title->setTextFormat(Qt::PlainText); // screens' titles may come from stored text
    d->title->setAlignment(Qt::AlignCenter);
    QFont titleFont = d->title->font();
    titleFont.setBold(true);
    d->title->setFont(titleFont);
    barLayout->addWidget(d->back);
    barLayout->addWidget(d->title, 1);
    // Keeps the title centred whether or not the back button shows.
    barLayout->addSpacing(d->back->sizeHint().width());
    // At the root, size − 2 is negative, so popTo refuses and the button does nothing.
    connect(d->back, &QToolButton::clicked, this, [this] { popViewControllerAnimated(true); });

    d->stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->bar);
    layout->addWidget(d->stack, 1);

    // Without a root the stack starts empty, and the first push shows its screen without a slide,
    // since from is null.
    if (root) {
        root->m_navigationController = this;
        root->loadViewIfNeeded();
        d->controllers.append(root);
        d->stack->addWidget(root);
        d->stack->setCurrentWidget(root);
    }
    d->updateBar();
}

// Stops every callback before any screen is deleted: the slide and its connection, the pending
// callback, the title link, then the screens.
NavigationController::~NavigationController() {
    // No callbacks from a stack that is going away.
    if (d->slide) {
        QObject::disconnect(d->slide, nullptr, this, nullptr);
        delete d->slide;
    }
    d->pendingDone = {};
    QObject::disconnect(d->titleConnection);
    d->controllers.clear();
    // Finds every screen still parented to the stack widget, including pages removed from it, and
    // deletes them here.
    const auto screens = d->stack->findChildren<ViewController *>(Qt::FindDirectChildrenOnly);
    for (ViewController *screen : screens) {
        screen->m_navigationController = nullptr;
        delete screen;
    }
    delete d;
}

// Ignores null, the stack itself and a screen already on it; otherwise follows the same order as
// popTo, with a forward slide whose end sends the did calls.
void NavigationController::pushViewController(ViewController *controller, bool animated) {
    if (!controller || controller == this || d->controllers.contains(controller))
        return;
    d->finishTransition();

    ViewController *from = topViewController();
    controller->m_navigationController = this;
    controller->loadViewIfNeeded();
    d->controllers.append(controller);
    d->stack->addWidget(controller);
    d->updateBar();

    if (from)
        from->viewWillDisappear(animated);
    Preferences::saveStandardSoon();
    controller->viewWillAppear(animated);
    QPointer<ViewController> leaving(from), arriving(controller);
    d->transition(from, controller, true, animated, [leaving, arriving, animated] {
        if (leaving)
            leaving->viewDidDisappear(animated);
        if (arriving)
            arriving->viewDidAppear(animated);
    });
}

// size − 2 is the screen under the top; with one screen or none it is below 0 and popTo returns
// null.
ViewController *NavigationController::popViewControllerAnimated(bool animated) {
    return d->popTo(d->controllers.size() - 2, animated);
}

void NavigationController::popToRootViewControllerAnimated(bool animated) {
    d->popTo(0, animated);
}

QList<ViewController *> NavigationController::viewControllers() const {
    return d->controllers;
}

ViewController *NavigationController::topViewController() const {
    return d->controllers.isEmpty() ? nullptr : d->controllers.last();
}

// The animated flag is ignored: the bar shows or hides at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    d->bar->setHidden(hidden);
}

bool NavigationController::isNavigationBarHidden() const {
    return d->bar->isHidden();
}

QWidget *NavigationController::navigationBar() const {
    return d->bar;
}

// Life-cycle calls on the stack itself, for instance as a window's root, go only to its top
// screen.
void NavigationController::viewWillAppear(bool animated) {
    if (ViewController *top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated) {
    if (ViewController *top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (ViewController *top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    if (ViewController *top = topViewController())
        top->viewDidDisappear(animated);
}

// ---------------------------------------------------------------------------------------------

Window::Window(QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Quran"));
    // The screen of the device the application stands for; a desktop user may resize it.
    resize(Device::screenSize());
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Same controller again does nothing; null only takes down the old root. The old root gets its
// disappear calls around hide, and the new one is loaded before its appear calls around show.
void Window::setRootViewController(ViewController *controller) {
    if (controller == m_root)
        return;
    ViewController *old = m_root;
    m_root = controller;

    if (old) {
        old->viewWillDisappear(false);
        // Removed from the layout and hidden, since it stays a child of this window until
        // deleteLater runs.
        layout()->removeWidget(old);
        old->hide();
        old->viewDidDisappear(false);
        // Later, not now: the caller may be running inside the old root's own code.
        old->deleteLater();
    }
    if (controller) {
        controller->loadViewIfNeeded();
        layout()->addWidget(controller);
        controller->viewWillAppear(false);
        controller->show();
        controller->viewDidAppear(false);
    }
}

void Window::makeKeyAndVisible() {
    show();
    raise();
    activateWindow();
}

void Window::setBackgroundColor(const QColor &color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

QColor Window::backgroundColor() const {
    return palette().color(QPalette::Window);
}

} // namespace platform
