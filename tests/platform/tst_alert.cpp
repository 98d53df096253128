// Alerts are recorded and never block; the busy overlay covers its view and keeps input off it;
// view animations honour the speed factor and never call back into a dead view.
#include "platform/Alert.h"
#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/ScreenFit.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QtTest>

using platform::Alert;
using platform::Animation;
using platform::ProgressOverlay;

namespace {

// Returns the first visible message box among the top-level widgets, or null when there is none;
// cleanup calls it in a loop until it returns null.
QMessageBox *openBox() {
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Types through the window, the way the keyboard does, to whatever has the focus.
void type(QWindow *window, const char *text) {
    // Sends one key click per character until the terminating NUL; because the keys go to the
    // window, whatever holds focus, or an overlay above it, receives them.
    for (const char *key = text; *key; ++key)
        QTest::keyClick(window, *key);
}

// A shown top-level view with a button in its middle.
struct ViewWithButton {
    // The view is declared before the button, so it exists when the button is made its child; the
    // button is then deleted along with it.
    QWidget view;
    QPushButton *button = new QPushButton(QStringLiteral("Go"), &view);

    ViewWithButton() {
        view.resize(300, 400);
        // The button's centre is about (149, 199), well away from the corner pixel at (10, 10)
        // that the colour checks sample.
        button->setGeometry(100, 180, 100, 40);
        view.show();
    }
    void clickButton() {
        // The click goes to the window at the button's position, not to the button itself, so
        // anything lying over the button takes the click instead.
        QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    }
};

} // namespace

class AlertTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with an empty record list, so counts like "2" and "1" refer only to that
    // test's alerts.
    void init() { Alert::clearRecords(); }
    // The speed factor goes back to 1.0 so tests that change it do not slow or speed later ones;
    // events are processed after each close so a closed box stops counting as visible and the loop
    // ends.
    void cleanup() {
        Animation::setSpeedFactor(1.0);
        while (QMessageBox *box = openBox()) {
            box->close();
            QApplication::processEvents();
        }
    }

    // --- Alerts

    void recordedAndLogged() {
        // Capture starts before the alerts are shown, so takeCapturedLog holds their log lines.
        platform::startLogCapture();
        Alert::show("Download failed", "The page could not be fetched.", "Retry");
        // With no button text given, the record holds the default "OK".
        Alert::show("Saved", "Bookmark added.");
        const auto records = Alert::shown();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].title, "Download failed");
        QCOMPARE(records[0].message, "The page could not be fetched.");
        QCOMPARE(records[0].button, "Retry");
        QCOMPARE(records[1].button, "OK");
        // Each alert is logged as "Alert: <title> - <message>".
        QVERIFY(
            platform::takeCapturedLog().contains("Alert: Download failed - The page could not be fetched."));

        Alert::clearRecords();
        QVERIFY(Alert::shown().isEmpty());
    }

    void doesNotBlockAndGoesAwayWhenClosed() {
        QWidget parent;
        parent.show();
        // show returns without running a nested loop, so the box is already open and visible when
        // the next line looks for it.
        Alert::show("Title", "Message", "Fine", &parent); // returns: no nested loop
        QPointer<QMessageBox> box = openBox();
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &parent);
        const auto buttons = box->buttons();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), "Fine");

        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        // After its button is clicked, the box deletes itself, which the guarded pointer sees as
        // null.
        QTRY_VERIFY(box.isNull());
    }

    // While an alert shows, the window behind it is dimmed; once the alert is closed (by a click
    // on its button) the window looks as before. Texts show as they are, markup included.
    void dimsTheWindowBehindAndShowsPlainText() {
        ViewWithButton behind;
        behind.view.setStyleSheet("QWidget { background: white; } QPushButton { background: #3060c0; }");
        QVERIFY(QTest::qWaitForWindowExposed(&behind.view));
        const QPoint corner(10, 10);
        // The corner colour is taken before any alert, as the baseline for the dimming and for the
        // look after close.
        const QColor before = behind.view.grab().toImage().pixelColor(corner);

        // Both title and message carry markup, and the message mixes in Arabic, so the test can
        // check that the texts are shown as written.
        Alert::show("<b>x</b>", "<i>Al-Fatihah</i> الفاتحة", "OK", &behind.view);
        QPointer<QMessageBox> box = openBox();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The dimming is a child named "alertDimming" that covers the whole view.
        auto *dimming = behind.view.findChild<QWidget *>("alertDimming");
        QVERIFY(dimming && dimming->isVisible());
        QCOMPARE(dimming->geometry(), behind.view.rect());
        const QImage shot = behind.view.grab().toImage();
        const QColor dimmed = shot.pixelColor(corner);
        // The corner must be more than 40 lightness units darker than before; a white corner at
        // 255 must fall below 215.
        QVERIFY2(dimmed.lightness() < before.lightness() - 40,
                 qPrintable(QString("%1 -> %2").arg(before.name(), dimmed.name())));
        // Dimmed, not hidden: the button still shows through, darker.
        const QColor button = shot.pixelColor(behind.button->geometry().topLeft() + QPoint(3, 3));
        // Blue still well above red shows the button through the dimming, and a lightness below
        // the original colour's shows it darkened.
        QVERIFY2(button.blue() > button.red() + 20 && button.lightness() < QColor("#3060c0").lightness(),
                 qPrintable(button.name()));

        QStringList texts;
        const auto labels = box->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // Labels with no text are skipped; every label that does show text must use plain text
            // format, so the markup appears literally.
            if (label->text().isEmpty())
                continue;
            QCOMPARE(label->textFormat(), Qt::PlainText);
            texts << label->text();
        }
        QVERIFY2(texts.contains("<b>x</b>") && texts.contains("<i>Al-Fatihah</i> الفاتحة"),
                 qPrintable(texts.join('|')));
        // Pictures go under render/alert beside the executable; mkpath creates the folder if it is
        // missing.
        const QString folder = QCoreApplication::applicationDirPath() + "/render/alert";
        QDir().mkpath(folder);
        QVERIFY(behind.view.grab().save(folder + "/window-behind-alert.png"));
        QVERIFY(box->grab().save(folder + "/alert.png"));

        QAbstractButton *ok = box->buttons().first();
        // The click position is the OK button's centre mapped into the box, delivered through the
        // box's window.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        QTRY_VERIFY(box.isNull());
        QTRY_VERIFY(!behind.view.findChild<QWidget *>("alertDimming"));
        // Once the dimming child is gone, the corner pixel must match the baseline exactly.
        QCOMPARE(behind.view.grab().toImage().pixelColor(corner), before);
    }

    // The card shows its title and its whole message, wrapped, on a phone, a tablet and a small
    // window alike; a message longer than the window has room for scrolls inside a card that
    // stays within the window. Its rounded corners show the dimmed screen behind, never black.
    void fitsItsWholeMessage_data() {
        // Three window sizes times a short (1 sentence) and a long (60 sentences) message give six
        // rows.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("sentences");
        const QList<std::pair<const char *, QSize>> sizes{
            {"phone", QSize(390, 844)}, {"tablet", QSize(768, 1024)}, {"small phone", QSize(320, 568)}};
        for (const auto &[name, size] : sizes) {
            QTest::addRow("%s, short", name) << size << 1;
            QTest::addRow("%s, long", name) << size << 60;
        }
    }
    void fitsItsWholeMessage() {
        QFETCH(QSize, window);
        QFETCH(int, sentences);
        // The application look is applied first, so the card's style, corners and scroll area are
        // the ones the app really uses.
        platform::look::applyApplicationLook();
        QWidget behind;
        behind.setStyleSheet(QStringLiteral("QWidget { background: white; }"));
        behind.resize(window);
        behind.show();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));
        QStringList message;
        for (int i = 0; i < sentences; ++i)
            message << QStringLiteral(
                "No audio output is available. Connect headphones or speakers and try again.");
        const QString text = message.join(QLatin1Char(' '));
        Alert::show(QStringLiteral("Recitation"), text, QStringLiteral("OK"), &behind);
        QPointer<QMessageBox> box = openBox();
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Events are processed so the box finishes its layout before labels and geometry are
        // measured.
        QApplication::processEvents();

        // Title and message, each whole.
        QStringList shown;
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                shown << label->text();
        QVERIFY2(shown.contains(QStringLiteral("Recitation")) && shown.contains(text),
                 qPrintable(shown.join('|')));
        // An empty list means no visible text in the box is clipped.
        const QStringList cut = testsupport::textCut(box);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        // Within the window, and no taller than most of it; its button in sight.
        const QRect area = behind.geometry();
        QVERIFY2(area.contains(box->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(box->x())
                                                                .arg(box->y())
                                                                .arg(box->width())
                                                                .arg(box->height())));
        // On the 844-pixel phone, the card may be at most 759 pixels tall.
        QVERIFY(box->height() <= area.height() * 9 / 10);
        QAbstractButton *ok = box->buttons().first();
        // The OK button's rectangle, mapped into the box, must lie wholly inside it, so the button
        // is not scrolled away or cut off.
        QVERIFY(ok->isVisible() && box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
        // A short message needs no scrolling; a long one scrolls under the finger.
        auto *scroll = box->findChild<QScrollArea *>();
        if (sentences == 1)
            QVERIFY(!scroll || !scroll->isVisible() ||
                    scroll->widget()->height() <= scroll->viewport()->height());
        else {
            QVERIFY(scroll && scroll->isVisible() &&
                    scroll->widget()->height() > scroll->viewport()->height());
            // A finger drawn up the message brings its later lines in.
            const QPoint middle = scroll->mapTo(box, scroll->rect().center());
            // Dragging up by a third of the scroll area's height moves the content up, which must
            // leave the scroll bar above 0.
            testsupport::dragAcross(box, middle, middle - QPoint(0, scroll->height() / 3));
            QVERIFY(testsupport::waitForScrollRest(scroll));
            QVERIFY(scroll->verticalScrollBar()->value() > 0);
        }

        // What the screen shows at the card's corner is the dimmed window, as beside the card.
        const QImage screen = behind.screen()->grabWindow(0).toImage();
        const QPoint corner = box->geometry().topLeft() + QPoint(1, 1);
        const QColor seen = screen.pixelColor(corner);
        const QColor beside = screen.pixelColor(box->geometry().topLeft() + QPoint(-2, 1));
        // The pixel just inside the corner and one two pixels left of the card must differ in
        // lightness by under 12, so the corner shows the dimmed window rather than black.
        QVERIFY2(qAbs(seen.lightness() - beside.lightness()) < 12,
                 qPrintable(seen.name() + QStringLiteral(" at the corner, ") + beside.name() +
                            QStringLiteral(" beside the card")));
        const QString folder = QCoreApplication::applicationDirPath() + "/render/alert";
        QDir().mkpath(folder);
        QPixmap picture = behind.grab();
        // The saved picture is built from the window behind, with the box's own grab painted at
        // its offset within that window.
        QPainter(&picture).drawPixmap(box->geometry().topLeft() - area.topLeft(), box->grab());
        QVERIFY(picture.save(folder + QStringLiteral("/alert-%1x%2-%3.png")
                                          .arg(window.width())
                                          .arg(window.height())
                                          .arg(sentences == 1 ? "short" : "long")));

        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
        QTRY_VERIFY(box.isNull());
    }

    void fromAnotherThread() {
        // Alert::show runs on a worker thread; the record is there as soon as the thread has
        // finished, but the box appears later on the main thread, hence the wait.
        QThread *worker = QThread::create([] { Alert::show("Worker", "Done"); });
        worker->start();
        QVERIFY(worker->wait(10000));
        // The worker is deleted only after wait has confirmed it finished.
        delete worker;
        QCOMPARE(Alert::shown().size(), 1);
        QTRY_VERIFY(openBox());
        QCOMPARE(openBox()->thread(), QThread::currentThread());
    }

    // --- Progress overlay

    void overlayTakesClicksUntilHidden() {
        ViewWithButton screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        QSignalSpy clicks(screen.button, &QPushButton::clicked);

        ProgressOverlay::show(&screen.view);
        QVERIFY(ProgressOverlay::isShown(&screen.view));
        screen.clickButton();
        // While the overlay is shown, a click on the button's position never reaches it.
        QCOMPARE(clicks.size(), 0);

        // A child added later is still below it.
        auto *late = new QPushButton(QStringLiteral("Late"), &screen.view);
        late->setGeometry(10, 10, 80, 30);
        // A child created after the overlay would normally stack above it; the click reaching
        // nothing shows the overlay stays on top.
        late->show();
        QSignalSpy lateClicks(late, &QPushButton::clicked);
        QApplication::processEvents();
        QTest::mouseClick(screen.view.windowHandle(), Qt::LeftButton, {}, late->geometry().center());
        QCOMPARE(lateClicks.size(), 0);

        // Hiding without the fade removes the overlay at once, so the next click reaches the
        // button.
        ProgressOverlay::hide(&screen.view, false);
        QVERIFY(!ProgressOverlay::isShown(&screen.view));
        screen.clickButton();
        QCOMPARE(clicks.size(), 1);
    }

    void overlayTakesKeys() {
        QWidget view;
        view.resize(300, 400);
        auto *edit = new QLineEdit(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());

        ProgressOverlay::show(&view);
        type(view.windowHandle(), "abc");
        // Tab is swallowed as well, so focus cannot move out from under the overlay.
        QTest::keyClick(view.windowHandle(), Qt::Key_Tab);
        type(view.windowHandle(), "d");
        QCOMPARE(edit->text(), QString());

        ProgressOverlay::hide(&view, false);
        // After hide, focus is back in the edit, so typing goes there again.
        QVERIFY(edit->hasFocus()); // the keyboard goes back where it was
        type(view.windowHandle(), "ok");
        QCOMPARE(edit->text(), "ok");
    }

    // Screens colour themselves with style sheets; the overlay still lets the screen show through.
    void overlayDimsAStyledView() {
        ViewWithButton styled;
        styled.view.setStyleSheet("QWidget { background: white; } QPushButton { background: #3060c0; }");
        QVERIFY(QTest::qWaitForWindowExposed(&styled.view));
        ProgressOverlay::show(&styled.view, false);
        const QImage shot = styled.view.grab().toImage();
        const QString folder = QCoreApplication::applicationDirPath() + "/render/alert";
        QDir().mkpath(folder);
        shot.save(folder + "/progress-overlay.png");
        const QColor corner = shot.pixelColor(10, 10);
        // Under the overlay the white background must fall below 200 in lightness.
        QVERIFY2(corner.lightness() < 200, qPrintable(corner.name()));
        const QColor button = shot.pixelColor(styled.button->geometry().topLeft() + QPoint(3, 3));
        // The blue button must still show through, so the overlay dims but does not cover it
        // opaquely.
        QVERIFY2(button.blue() > button.red() + 20, qPrintable(button.name()));
        ProgressOverlay::hide(&styled.view, false);
    }

    void overlayCoversAndFollowsTheView() {
        QWidget view;
        view.resize(300, 400);
        view.show();
        const auto before = view.children().size();
        ProgressOverlay::show(&view);
        // A second show while one is up adds no second cover, so the child count grows by exactly
        // one.
        ProgressOverlay::show(&view); // still one
        QCOMPARE(view.children().size(), before + 1);
        // The overlay is the view's newest child.
        auto *overlay = qobject_cast<QWidget *>(view.children().last());
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), view.rect());

        view.resize(500, 600);
        // The overlay tracks the view's size, so after a resize it still covers the whole view.
        QCOMPARE(overlay->geometry(), QRect(0, 0, 500, 600));

        QPointer<QWidget> guarded = overlay;
        ProgressOverlay::hide(&view, false);
        // Removal can be deferred, hence the wait before the guarded pointer turns null.
        QTRY_VERIFY(guarded.isNull());
        ProgressOverlay::hide(&view, false); // none left: nothing happens
        QCOMPARE(view.children().size(), before);
    }

    // The fade is checked both at speed 0 (instant) and at normal speed.
    void overlayFadesOut_data() {
        QTest::addColumn<double>("speed");
        QTest::newRow("instant") << 0.0;
        QTest::newRow("normal") << 1.0;
    }
    void overlayFadesOut() {
        QFETCH(double, speed);
        Animation::setSpeedFactor(speed);
        QWidget view;
        ProgressOverlay::show(&view);
        QPointer<QWidget> overlay = qobject_cast<QWidget *>(view.children().last());
        ProgressOverlay::hide(&view, true);
        // isShown turns false as soon as the fade starts, not when it ends.
        QVERIFY(!ProgressOverlay::isShown(&view));
        // The recorded duration is the 0.25 s requested, even at speed 0, so it is taken before
        // the speed factor is applied.
        QCOMPARE(Animation::lastRequestedDuration(), 0.25);
        QTRY_VERIFY(overlay.isNull());
    }

    // Shown again while it fades (a quick run of moves): one cover, whole again and taking
    // input again, and still there once the first fade would have ended.
    void showingAgainDuringTheFadeKeepsOne() {
        ViewWithButton screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        QSignalSpy clicks(screen.button, &QPushButton::clicked);
        const auto before = screen.view.children().size();
        ProgressOverlay::show(&screen.view);
        ProgressOverlay::hide(&screen.view, true);
        ProgressOverlay::show(&screen.view);
        QVERIFY(ProgressOverlay::isShown(&screen.view));
        screen.clickButton();
        QCOMPARE(clicks.size(), 0);
        // 400 ms is longer than the 0.25 s fade, so a leftover fade end would have removed the
        // cover by now.
        QTest::qWait(400); // past the fade: the cover must stay
        QVERIFY(ProgressOverlay::isShown(&screen.view));
        QCOMPARE(screen.view.children().size(), before + 1);
        auto *cover = screen.view.findChild<QWidget *>(QStringLiteral("progressOverlay"));
        QVERIFY(cover && cover->isVisible());
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(cover->graphicsEffect());
        // The revived cover is either free of an opacity effect or back at full opacity, not
        // partly faded.
        QVERIFY(!effect || qFuzzyCompare(effect->opacity(), 1.0));
        screen.clickButton();
        QCOMPARE(clicks.size(), 0);
        ProgressOverlay::hide(&screen.view, false);
        screen.clickButton();
        QCOMPARE(clicks.size(), 1);
    }

    void viewDyingDuringTheFade() {
        auto *view = new QWidget;
        ProgressOverlay::show(view);
        ProgressOverlay::hide(view, true);
        delete view;
        // The wait runs past the 0.25 s fade, so the fade's end arrives after the view and overlay
        // are deleted.
        QTest::qWait(400); // would crash here if the fade's end reached the dead overlay
    }

    // --- Animations

    void instantAnimations_data() {
        // Either a speed factor of 0 or a duration of 0 must make an animation finish at once, for
        // both frame and alpha.
        QTest::addColumn<bool>("frame");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("seconds");
        QTest::newRow("frame, speed 0") << true << 0.0 << 0.4;
        QTest::newRow("frame, no duration") << true << 1.0 << 0.0;
        QTest::newRow("alpha, speed 0") << false << 0.0 << 0.5;
        QTest::newRow("alpha, no duration") << false << 1.0 << 0.0;
    }
    void instantAnimations() {
        QFETCH(bool, frame);
        QFETCH(double, speed);
        QFETCH(double, seconds);
        Animation::setSpeedFactor(speed);
        QWidget view;
        bool done = false;
        if (frame) {
            Animation::animateFrame(&view, QRect(10, 20, 30, 40), seconds, [&] { done = true; });
            // The frame is already at its target and done has already run before animateFrame
            // returns.
            QCOMPARE(view.geometry(), QRect(10, 20, 30, 40));
        } else {
            Animation::animateAlpha(&view, 0.2, seconds, [&] { done = true; });
            // Alpha is applied through an opacity effect installed on the view.
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect());
            QVERIFY(effect);
            QCOMPARE(effect->opacity(), 0.2);
        }
        QVERIFY(done);
        // The requested seconds are recorded unchanged, even when speed 0 makes the animation
        // instant.
        QCOMPARE(Animation::lastRequestedDuration(), seconds);
    }

    void animationRunsThenCallsDone() {
        QWidget view;
        view.setGeometry(0, 0, 100, 100);
        bool moved = false;
        bool faded = false;
        Animation::animateFrame(&view, QRect(50, 60, 70, 80), 0.4, [&] { moved = true; });
        QCOMPARE(Animation::lastRequestedDuration(), 0.4);
        // A frame and an alpha animation on the same view run side by side; neither replaces the
        // other, and neither is done on return.
        Animation::animateAlpha(&view, 0.0, 0.3, [&] { faded = true; }); // another property: both run
        QVERIFY(!moved && !faded);
        QTRY_VERIFY(moved && faded);
        QCOMPARE(view.geometry(), QRect(50, 60, 70, 80));
        QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(view.graphicsEffect())->opacity(), 0.0);
    }

    void doneNotCalledForADeadView() {
        auto *view = new QWidget;
        bool done = false;
        Animation::animateAlpha(view, 0.0, 0.05, [&] { done = true; });
        delete view;
        // The 300 ms wait is far past the 50 ms fade, yet done must not be called once the view is
        // gone.
        QTest::qWait(300);
        QVERIFY(!done);
    }

    void replacedAnimationIsNotDone() {
        QWidget view;
        bool first = false;
        bool second = false;
        Animation::animateFrame(&view, QRect(0, 0, 10, 10), 0.05, [&] { first = true; });
        // A second frame animation on the same view replaces the first.
        Animation::animateFrame(&view, QRect(5, 5, 20, 20), 0.1, [&] { second = true; });
        QTRY_VERIFY(second);
        QTest::qWait(100);
        // The replaced animation's done is never called, even after its own 50 ms would have
        // passed, and the final frame is the second one's target.
        QVERIFY(!first);
        QCOMPARE(view.geometry(), QRect(5, 5, 20, 20));
    }
};

QTEST_MAIN(AlertTest)
#include "tst_alert.moc"
