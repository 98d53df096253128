// Text views show text and follow links, and nothing else: no focus, caret, selection or copy.
// The view of a laid-out paragraph is read-only alike, and draws each run in its own colour.
#include "platform/FontRegistry.h"
#include "platform/JustifiedTextView.h"
#include "platform/Paths.h"
#include "platform/ReadOnlyTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

#include <cmath>

using platform::ReadOnlyTextView;
using Action = ReadOnlyTextView::EditAction;

class ReadOnlyTextViewTest : public QObject {
    Q_OBJECT

private slots:
    // Every edit action is refused except Other. The action goes through the data table as an int
    // and is cast back to EditAction when it is compared.
    void editActions_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("paste") << int(Action::Paste) << false;
        QTest::newRow("copy") << int(Action::Copy) << false;
        QTest::newRow("cut") << int(Action::Cut) << false;
        QTest::newRow("select") << int(Action::Select) << false;
        QTest::newRow("select all") << int(Action::SelectAll) << false;
        QTest::newRow("other") << int(Action::Other) << true;
    }
    void editActions() {
        QFETCH(int, action);
        QFETCH(bool, allowed);
        ReadOnlyTextView view;
        QCOMPARE(view.canPerformAction(Action(action)), allowed);
        // This holds for every row: the view never takes first responder, whatever action was
        // asked about.
        QVERIFY(!view.canBecomeFirstResponder());
    }

    void nothingCanBeSelectedOrCopied() {
        // The clipboard is seeded with known text, so any copy that got through would bring the
        // Arabic word onto it.
        QApplication::clipboard()->setText("before");
        ReadOnlyTextView view;
        view.setPlainText("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ");
        view.resize(300, 200);
        view.show();
        // Mouse and key events reach the viewport only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // A click, a double click, Ctrl+A and Ctrl+C, then selectAll() and copy() called directly:
        // whichever way a selection or copy is tried, none may land.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, 10));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        view.selectAll();
        view.copy();

        QVERIFY(!view.hasFocus());
        QVERIFY(view.isReadOnly());
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        QCOMPARE(view.contextMenuPolicy(), Qt::NoContextMenu);
        // None of the mouse, keyboard or editing flags may be set.
        QVERIFY(!(view.textInteractionFlags() &
                  (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)));
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("ٱللَّهِ")));
    }

    void laidOutTextIsReadOnlyAndColouredByRun() {
        // Registering the bundled file with the Kept lifetime lets QFont resolve the family
        // "AQF_P001_HA".
        platform::FontRegistry::registerFile(platform::Paths::bundleResource("AQF_P001_HA.ttf"),
                                             platform::FontRegistry::Lifetime::Kept);
        QFont font("AQF_P001_HA");
        font.setPointSize(22);
        // Spaces become U+2004, the three-per-em space.
        const QString words = QString::fromUtf8("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ ").replace(' ', QChar(0x2004));
        // The same words three times, keyed 0, 1 and 2, so key 1 is the middle run with black runs
        // on either side.
        auto layout = std::make_shared<platform::JustifiedTextLayout>(
            QList<platform::JustifiedTextLayout::Run>{
                {words, font, 0, {}}, {words, font, 1, {}}, {words, font, 2, {}}},
            Qt::RightToLeft);
        layout->layout(240);
        // At 240 px the runs must wrap onto three lines or more, so key 1's text can spread over
        // several rects.
        QVERIFY(layout->lines().size() >= 3);

        QApplication::clipboard()->setText("before");
        platform::JustifiedTextView view;
        view.setContentsMargins(0, 4, 0, 4);
        view.setTextLayout(layout);
        // The colours are given as the view draws: black ink, the run of key 1 marked cyan.
        view.setInk(Qt::black);
        view.setMarkedKey(1, Qt::cyan);
        QCOMPARE(view.colorOfKey(0), QColor(Qt::black));
        QCOMPARE(view.colorOfKey(1), QColor(Qt::cyan));
        view.resize(view.sizeHint());
        QCOMPARE(view.sizeHint(), QSize(240, int(std::ceil(layout->size().height())) + 8));
        // The white window fill keeps the background from passing the cyan test below.
        QPalette white = view.palette();
        white.setColor(QPalette::Window, Qt::white);
        view.setPalette(white);
        view.setAutoFillBackground(true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!view.hasFocus());
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        QCOMPARE(view.contextMenuPolicy(), Qt::NoContextMenu);
        // The clipboard must be exactly as seeded, not merely free of the text.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        // The cyan run is drawn where the view says it is, and nowhere else.
        const QList<QRect> cyan = view.rectsForKey(1);
        QVERIFY(!cyan.isEmpty());
        const QImage image = view.grab().toImage();
        int inside = 0, outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as cyan when blue and green are above 200 and red is below 60.
                // Black ink and white fill fail this test.
                if (c.blue() > 200 && c.green() > 200 && c.red() < 60) {
                    bool within = false;
                    for (const QRect &r : cyan)
                        within = within || r.adjusted(-8, -8, 8, 8).contains(x, y);
                    ++(within ? inside : outside);
                }
            }
        // More than 50 cyan pixels must fall near key 1's rects, and not one anywhere else.
        QVERIFY(inside > 50);
        QCOMPARE(outside, 0);
        // Hit testing agrees with drawing: the centre of each of key 1's rects maps back to key 1.
        for (const QRect &r : cyan)
            QCOMPARE(view.keyAt(r.center()), 1);
    }
};

QTEST_MAIN(ReadOnlyTextViewTest)
#include "tst_readonlytextview.moc"
