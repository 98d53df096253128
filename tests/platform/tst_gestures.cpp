// Swipes and taps recognised from the mouse and from one-finger touches anywhere inside the
// view, never from two fingers or from a drag that starts on a slider.
#include "platform/Gestures.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

using platform::SwipeRecognizer;

// A widget that takes touches itself, so that Qt makes no mouse events of them.
class TouchTaker : public QWidget {
public:
    // Setting WA_AcceptTouchEvents makes Qt send this widget touch events of its own, so
    // touchTakenByAChild can put it in the finger's way.
    explicit TouchTaker(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_AcceptTouchEvents); }
    int touches = 0;

protected:
    // Counts every touch begin, update and end and accepts it, returning true so the view itself
    // never handles these events. One press, one move and one release therefore give touches == 3.
    bool event(QEvent *e) override {
        if (e->type() == QEvent::TouchBegin || e->type() == QEvent::TouchUpdate ||
            e->type() == QEvent::TouchEnd) {
            ++touches;
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};
using platform::TapRecognizer;

// Each test gets a new 400×400 view from init(): a button, a slider, an input-blocking cover
// strip, a rightward and a leftward swipe recogniser and a tap recogniser. cleanup() resets only
// the view. No test deletes the recognisers itself.
class GesturesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_view;
    // These pointers point into the view that init() builds and are set again before every test;
    // they dangle after cleanup() until the next init().
    QPushButton *m_button = nullptr;
    QSlider *m_slider = nullptr;
    SwipeRecognizer *m_right = nullptr;
    SwipeRecognizer *m_left = nullptr;
    TapRecognizer *m_tap = nullptr;
    // Created once in initTestCase and shared by every touch test.
    QPointingDevice *m_touch = nullptr;

    // Press, a move to the midpoint, a move to the end, release, all in w's own coordinates. The
    // midpoint gives the recogniser a position between press and release, as a real drag would.
    static void drag(QWidget *w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

private slots:
    void initTestCase() { m_touch = QTest::createTouchDevice(); }

    void init() {
        // A new view each time, so no recogniser carries a half-seen gesture or a disabled state
        // into the next test.
        m_view = std::make_unique<QWidget>();
        m_view->resize(400, 400);
        m_view->setAttribute(Qt::WA_AcceptTouchEvents);
        m_button = new QPushButton("button", m_view.get());
        m_button->setGeometry(10, 300, 200, 60);
        m_slider = new QSlider(Qt::Horizontal, m_view.get());
        m_slider->setGeometry(10, 10, 380, 40);
        // The strip covers y 370–400. With WA_NoMousePropagation its mouse events never reach the
        // view, so the "starting on a cover" row expects nothing.
        auto *cover = new QWidget(m_view.get()); // keeps input to itself, as a busy overlay does
        cover->setAttribute(Qt::WA_NoMousePropagation);
        cover->setGeometry(0, 370, 400, 30);
        // Both directions watch the same view, so a single drag can be checked against both spies
        // at once.
        m_right = new SwipeRecognizer(SwipeRecognizer::Direction::Right);
        m_right->addToView(m_view.get());
        m_left = new SwipeRecognizer(SwipeRecognizer::Direction::Left);
        m_left->addToView(m_view.get());
        m_tap = new TapRecognizer;
        m_tap->addToView(m_view.get());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup() { m_view.reset(); }

    // Points are in view coordinates. For example, "rightwards" moves 200 across and 20 down,
    // giving one right swipe. "too short" moves only 30. "mostly down" moves 70 across against 150
    // down. "a tap" moves 3 and 2. (20,30) lies inside the slider, which spans y 10–50.
    void mouse_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("taps");
        QTest::newRow("rightwards") << QPoint(50, 150) << QPoint(250, 170) << 1 << 0 << 0;
        QTest::newRow("leftwards") << QPoint(300, 150) << QPoint(100, 140) << 0 << 1 << 0;
        QTest::newRow("too short") << QPoint(50, 150) << QPoint(80, 150) << 0 << 0 << 0;
        QTest::newRow("mostly down") << QPoint(50, 100) << QPoint(120, 250) << 0 << 0 << 0;
        QTest::newRow("a tap") << QPoint(50, 150) << QPoint(53, 152) << 0 << 0 << 1;
        QTest::newRow("starting on a slider") << QPoint(20, 30) << QPoint(300, 30) << 0 << 0 << 0;
        QTest::newRow("starting on a cover") << QPoint(20, 380) << QPoint(300, 380) << 0 << 0 << 0;
    }
    void mouse() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, right);
        QFETCH(int, left);
        QFETCH(int, taps);
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped), lefts(m_left, &SwipeRecognizer::swiped),
            tapped(m_tap, &TapRecognizer::tapped);
        // The press goes to whichever child lies under the start point, as a real press would, or
        // to the view when there is none. mapFrom turns the view coordinates into that widget's
        // own.
        QWidget *target = m_view->childAt(from) ? m_view->childAt(from) : m_view.get();
        drag(target, target->mapFrom(m_view.get(), from), target->mapFrom(m_view.get(), to));
        // Gives any signal that was queued for the next loop turn time to arrive before the counts
        // are compared.
        QTest::qWait(20);
        QCOMPARE(rights.size(), right);
        QCOMPARE(lefts.size(), left);
        QCOMPARE(tapped.size(), taps);
        // The swiped signal carries its recogniser as its first argument, which tells the two
        // directions apart.
        if (right)
            QCOMPARE(rights.first().first().value<SwipeRecognizer *>(), m_right);
    }

    // A swipe over a child (a button that takes the mouse) is still the view's swipe.
    void overAChild() {
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped);
        // The button sits at (10,300), so these points are in button coordinates: a 180-pixel
        // rightward drag that begins on a widget that takes the mouse.
        drag(m_button, {10, 30}, {190, 35});
        QTRY_COMPARE(rights.size(), 1);
    }

    void touch() {
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped), tapped(m_tap, &TapRecognizer::tapped);
        QTest::touchEvent(m_view.get(), m_touch).press(0, {60, 200});
        QTest::touchEvent(m_view.get(), m_touch).move(0, {160, 205});
        QTest::touchEvent(m_view.get(), m_touch).move(0, {260, 210});
        QTest::touchEvent(m_view.get(), m_touch).release(0, {260, 210});
        QTRY_COMPARE(rights.size(), 1);
        // A second finger that moves only one pixel before lifting is recognised as a tap and not
        // as a swipe.
        QTest::touchEvent(m_view.get(), m_touch).press(0, {60, 200});
        QTest::touchEvent(m_view.get(), m_touch).release(0, {61, 201});
        QTRY_COMPARE(tapped.size(), 1);
        QTest::qWait(20);
        QCOMPARE(rights.size(), 1); // each finger counted once, not again as a mouse
    }

    void touchTakenByAChild() {
        // The taker covers y 100–250, so every point of the touch swipe below falls on it.
        auto *taker = new TouchTaker(m_view.get());
        taker->setGeometry(0, 100, 400, 150);
        taker->show();
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped);
        QTest::touchEvent(m_view.get(), m_touch).press(0, {60, 200});
        QTest::touchEvent(m_view.get(), m_touch).move(0, {160, 205});
        QTest::touchEvent(m_view.get(), m_touch).release(0, {260, 210});
        // The swipe is still seen although the child accepted all three touch events.
        QTRY_COMPARE(rights.size(), 1);
        QCOMPARE(taker->touches, 3);
    }

    void twoFingers() {
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped), tapped(m_tap, &TapRecognizer::tapped);
        // Two touch points move 200 to the right together. Neither counts as a swipe or a tap.
        QTest::touchEvent(m_view.get(), m_touch).press(0, {60, 200}).press(1, {60, 260});
        QTest::touchEvent(m_view.get(), m_touch).move(0, {260, 200}).move(1, {260, 260});
        QTest::touchEvent(m_view.get(), m_touch).release(0, {260, 200}).release(1, {260, 260});
        QTest::qWait(20);
        QCOMPARE(rights.size(), 0);
        QCOMPARE(tapped.size(), 0);
    }

    void disabled() {
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped);
        // Only the rightward recogniser is disabled, so the 200-pixel rightward drag must emit
        // nothing from it.
        m_right->setEnabled(false);
        drag(m_view.get(), {50, 150}, {250, 150});
        QTest::qWait(20);
        QCOMPARE(rights.size(), 0);
    }

    // A recogniser whose view is gone does nothing and breaks nothing.
    void viewGone() {
        // A second view with its own recogniser is deleted before the drag. The recogniser on the
        // main view must still work afterwards.
        auto *other = new QWidget;
        auto *swipe = new SwipeRecognizer;
        swipe->addToView(other);
        delete other; // takes its recogniser with it
        QSignalSpy rights(m_right, &SwipeRecognizer::swiped);
        drag(m_view.get(), {50, 150}, {250, 150});
        QTRY_COMPARE(rights.size(), 1);
    }
};

QTEST_MAIN(GesturesTest)
#include "tst_gestures.moc"
