// The navigation stack, the window's root and deferred calls: screens hear appear/disappear in
// the order a phone gives them, popped screens go away once off screen, nothing is deleted under
// the code that asked for it.
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/ViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using platform::Animation;
using platform::NavigationController;
using platform::ViewController;
using platform::Window;

namespace {

// A screen that writes down what it was told.
class Screen : public ViewController {
public:
    // The list is borrowed, not owned. Every screen of a test writes into the same list, so
    // entries from different screens interleave in the exact order their hooks fire.
    Screen(const QString &name, QStringList *events) : m_name(name), m_events(events) {}

    void loadView() override { note(QStringLiteral("load")); }
    void viewDidLoad() override { note(QStringLiteral("didLoad")); }
    void viewWillAppear(bool) override { note(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { note(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { note(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { note(QStringLiteral("didDisappear")); }

private:
    // Entries read "name:hook"; for example, screen "B" appearing writes "B:didAppear". The tests
    // compare whole lists, so the order of the calls is what gets checked.
    void note(const QString &what) { *m_events << m_name + QLatin1Char(':') + what; }
    QString m_name;
    QStringList *m_events;
};

// A screen whose interface holds a label, as uic makes it (rich text allowed by default).
class LabelScreen : public ViewController {
public:
    // This stays null until loadView has run, so it is usable only after the screen's view has
    // been loaded, which happens on push.
    QLabel *label = nullptr;
    // No text format is set here, so the label keeps Qt's default. Any plain-text format the test
    // later finds on it was applied by the navigation code.
    void loadView() override {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("nameLabel"));
        label->setGeometry(20, 40, 300, 40);
        QFont font = label->font();
        font.setPointSize(18);
        label->setFont(font);
    }
};

// mkpath succeeds when the folder already exists, so every call returns a folder that is there and
// a later save into it does not fail for want of a directory.
QString renderFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/render/navigation");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    // This runs after every test function and every data row, so a row that set the speed to 0
    // cannot leave instant animations to the tests that follow.
    void cleanup() { Animation::setSpeedFactor(1.0); }

    // The three rows are no animation, an animation requested at speed 0, and a real slide; only
    // the last defers part of the events.
    void transitions_data() {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<double>("speed");
        QTest::newRow("not animated") << false << 1.0;
        QTest::newRow("animated, instant") << true << 0.0;
        QTest::newRow("animated") << true << 1.0;
    }
    void transitions() {
        QFETCH(bool, animated);
        QFETCH(double, speed);
        Animation::setSpeedFactor(speed);
        // Only when slides is true does the test insist that the later events wait; the other rows
        // just need the full list to arrive.
        const bool slides = animated && speed > 0;

        QStringList events;
        Window window;
        auto *nav = new NavigationController(new Screen("A", &events));
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With the root set and the window shown, A loads and appears in that order, all four
        // hooks.
        QCOMPARE(events, QStringList({"A:load", "A:didLoad", "A:willAppear", "A:didAppear"}));
        events.clear();

        // QPointer lets the test watch B being deleted after the pop without holding a dangling
        // pointer.
        QPointer<Screen> b = new Screen("B", &events);
        nav->pushViewController(b, animated);
        // The stack changes at once, even while the slide is still to run; only the events are
        // deferred.
        QCOMPARE(nav->topViewController(), b.data());
        const QStringList pushed{"B:load",       "B:didLoad",      "A:willDisappear",
                                 "B:willAppear", "A:didDisappear", "B:didAppear"};
        if (slides)
            QCOMPARE(events, pushed.mid(0, 4)); // the rest once the slide is over
        // QTRY_COMPARE spins the event loop until the list matches or times out. For the
        // unanimated rows it passes on its first check.
        QTRY_COMPARE(events, pushed);
        QCOMPARE(b->navigationController(), nav);
        QVERIFY(b->isVisible());
        // The pushed screen must fill its container exactly, so a slide that left it at an offset
        // fails here.
        QCOMPARE(b->geometry(), b->parentWidget()->rect());
        events.clear();

        // Pop returns the screen it took off, here B, and leaves only the root on the stack.
        QCOMPARE(nav->popViewControllerAnimated(animated), b.data());
        QCOMPARE(nav->viewControllers().size(), 1);
        const QStringList popped{"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"};
        if (slides)
            QCOMPARE(events, popped.mid(0, 2));
        QTRY_COMPARE(events, popped);
        // B's deletion is polled for, not checked at once, because popped screens go away only
        // once they are off screen.
        QTRY_VERIFY(b.isNull());
        QVERIFY(nav->topViewController()->isVisible());
    }

    void popOfRootDoesNothing() {
        QStringList events;
        // No window here, so A never appears. The clear drops whatever A reported while the
        // controller was built, so any event after it is one of the pops' doing.
        NavigationController nav(new Screen("A", &events));
        events.clear();
        // With one screen on the stack, both kinds of pop leave it alone and report nothing.
        QCOMPARE(nav.popViewControllerAnimated(false), nullptr);
        nav.popToRootViewControllerAnimated(true);
        QCOMPARE(nav.viewControllers().size(), 1);
        QVERIFY(events.isEmpty());
    }

    void popToRoot() {
        QStringList events;
        auto *root = new Screen("A", &events);
        NavigationController nav(root);
        QPointer<Screen> b = new Screen("B", &events);
        QPointer<Screen> c = new Screen("C", &events);
        nav.pushViewController(b, false);
        nav.pushViewController(c, false);
        events.clear();

        // Although the request is animated, the stack shrinks to the root before any event
        // arrives.
        nav.popToRootViewControllerAnimated(true);
        QCOMPARE(nav.viewControllers(), QList<ViewController *>{root});
        // The screen in between was never on screen, so it hears nothing.
        QTRY_COMPARE(events,
                     QStringList({"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
        // Both B and C are deleted, including B, which was never shown.
        QTRY_VERIFY(b.isNull() && c.isNull());
    }

    void pushDuringASlideEndsConsistent() {
        QStringList events;
        Window window;
        auto *nav = new NavigationController(new Screen("A", &events));
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        events.clear();

        auto *b = new Screen("B", &events);
        auto *c = new Screen("C", &events);
        nav->pushViewController(b, true);
        // The first six events are B's complete push, ahead of anything of C, so the running slide
        // is brought to its end before the next push starts.
        nav->pushViewController(c, true); // B's slide is still running
        QCOMPARE(events.mid(0, 6), QStringList({"B:load", "B:didLoad", "A:willDisappear", "B:willAppear",
                                                "A:didDisappear", "B:didAppear"}));
        QTRY_VERIFY(events.endsWith("C:didAppear"));
        // The stack keeps the order of the pushes; first() stands in for the root A, whose pointer
        // the test did not keep.
        QCOMPARE(nav->viewControllers(), QList<ViewController *>({nav->viewControllers().first(), b, c}));

        QPointer<Screen> leaving = c;
        nav->popViewControllerAnimated(true);
        // Only C is watched. What matters is that it is deleted and that the root ends up visible
        // and filling its parent.
        nav->popViewControllerAnimated(true); // C's slide is still running
        QTRY_VERIFY(events.endsWith("A:didAppear"));
        QTRY_VERIFY(leaving.isNull());
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(nav->topViewController()->isVisible());
        QCOMPARE(nav->topViewController()->geometry(), nav->topViewController()->parentWidget()->rect());
    }

    void backButtonPops() {
        QStringList events;
        NavigationController nav(new Screen("A", &events));
        nav.resize(390, 844);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        // The back button is the bar's QAbstractButton child found by findChild, so another button
        // child in the bar could be found in its place.
        auto *back = nav.navigationBar()->findChild<QAbstractButton *>();
        QVERIFY(back);
        // The button is hidden while only the root is shown, since there is nothing to go back to.
        QVERIFY(!back->isVisible());

        QPointer<Screen> b = new Screen("B", &events);
        nav.pushViewController(b, false);
        QVERIFY(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(b.isNull());
        QCOMPARE(nav.viewControllers().size(), 1);
    }

    // Text from preferences, the store or a service never turns into markup: a name "<b>x</b>"
    // shows as those eight characters, in a screen's labels and in the title bar.
    void labelsShowPlainText() {
        auto *root = new LabelScreen;
        NavigationController nav(root);
        nav.resize(390, 300);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QPointer<LabelScreen> screen = new LabelScreen;
        screen->setWindowTitle(QStringLiteral("<b>x</b>"));
        nav.pushViewController(screen, false);
        // The text is set only after the push, because label exists only once loadView has run.
        screen->label->setText(QStringLiteral("<b>x</b>"));
        // This lets the bar's title take the pushed screen's window title before either label is
        // checked.
        QApplication::processEvents();

        // The title is found by its object name, so renaming that label in the bar breaks this
        // lookup.
        auto *title = nav.navigationBar()->findChild<QLabel *>(QStringLiteral("navigationTitle"));
        QVERIFY(title);
        for (QLabel *label : {screen->label, title}) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), QStringLiteral("<b>x</b>"));
            // Drawn as markup it would take the width of one letter.
            QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance("<b>x</b>"));
        }
        // Saves a picture of the result for a person to look at; the test itself only checks that
        // the save worked.
        QVERIFY(nav.grab().save(renderFolder() + QStringLiteral("/plain-text-labels.png")));
    }

    void hiddenBarGivesTheScreenTheRoom() {
        QStringList events;
        auto *root = new Screen("A", &events);
        NavigationController nav(root);
        nav.resize(390, 844);
        nav.show();
        QVERIFY(QTest::qWaitForWindowExposed(&nav));
        QVERIFY(!nav.isNavigationBarHidden());
        // While the bar shows, it takes part of the height, so the screen is shorter than the
        // controller.
        QVERIFY(root->height() < nav.height());

        nav.setNavigationBarHidden(true);
        QVERIFY(nav.isNavigationBarHidden());
        QVERIFY(!nav.navigationBar()->isVisible());
        // The screen's growth to full height is polled for, since the relayout may come after the
        // call returns.
        QTRY_COMPARE(root->height(), nav.height());
    }

    void windowReplacesItsRootLater() {
        QStringList events;
        Window window;
        // The window is shown before it has a root, so setting the root alone must deliver A's
        // appear events, checked at once below.
        window.makeKeyAndVisible();
        QPointer<Screen> a = new Screen("A", &events);
        window.setRootViewController(a);
        QCOMPARE(events, QStringList({"A:load", "A:didLoad", "A:willAppear", "A:didAppear"}));
        QCOMPARE(a->parentWidget(), &window);
        // The size is polled for, since the root may be resized to the window only after the event
        // loop runs.
        QTRY_COMPARE(a->size(), window.size());
        events.clear();

        auto *b = new Screen("B", &events);
        window.setRootViewController(b);
        QCOMPARE(window.rootViewController(), b);
        QVERIFY(a); // not under the caller's feet
        QVERIFY(events.contains("B:didAppear"));
        // The old root is deleted later, once control has returned to the event loop.
        QTRY_VERIFY(a.isNull());
    }

    void rootReplacingItselfFromItsOwnTimer() {
        QStringList events;
        Window window;
        QPointer<Screen> first = new Screen("A", &events);
        window.setRootViewController(first);
        // With a delay of 0, the callback runs from the event loop with A as its context.
        // Replacing A inside it would delete that context in the middle of the call unless the
        // deletion waits.
        platform::performAfter(first, 0, [&] {
            window.setRootViewController(new Screen("B", &events));
            first->setWindowTitle("still here"); // the old root is still usable in its own callback
        });
        QTRY_VERIFY(first.isNull());
        QVERIFY(events.contains("B:didAppear"));
    }

    // The call bound to a context deleted before its 10 ms are up must never run. The call with no
    // context runs after 20 ms, so waiting for it proves the earlier deadline has passed.
    void performAfterSkipsADestroyedContext() {
        bool withDeadContext = false;
        bool withoutContext = false;
        auto *context = new QObject;
        platform::performAfter(context, 10, [&] { withDeadContext = true; });
        platform::performAfter(nullptr, 20, [&] { withoutContext = true; });
        delete context;
        QTRY_VERIFY(withoutContext);
        QVERIFY(!withDeadContext);
    }
};

// Because the widgets module is included, QTEST_MAIN creates a QApplication, which the windows and
// widgets here need.
QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
