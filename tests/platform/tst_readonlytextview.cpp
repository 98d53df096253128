// Text views show text and follow links, and nothing else: no focus, caret, selection or copy.
#include "platform/ReadOnlyTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

using platform::ReadOnlyTextView;
using Action = ReadOnlyTextView::EditAction;

class ReadOnlyTextViewTest : public QObject {
    Q_OBJECT

private slots:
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
        QVERIFY(!view.canBecomeFirstResponder());
    }

    void nothingCanBeSelectedOrCopied() {
        QApplication::clipboard()->setText("before");
        ReadOnlyTextView view;
        view.setPlainText("بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ");
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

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
        QVERIFY(!(view.textInteractionFlags() &
                  (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)));
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("ٱللَّهِ")));
    }
};

QTEST_MAIN(ReadOnlyTextViewTest)
#include "tst_readonlytextview.moc"
