// The one-column picker as a user works it on a shown window: a click picks the row it ends on,
// the row already selected too, once per click; keys move and confirm; rows selected by the
// program are not picks.
#include "platform/PickerView.h"

#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class PickerViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    platform::PickerView *m_picker = nullptr;

    QPoint rowOnWindow(int row) const {
        m_picker->scrollToItem(m_picker->item(row));
        return m_picker->viewport()->mapTo(m_window.get(),
                                           m_picker->visualItemRect(m_picker->item(row)).center());
    }
    QWindow *window() const { return m_window->windowHandle(); }
    static QList<int> rows(const QSignalSpy &spy) {
        QList<int> list;
        for (const QList<QVariant> &call : spy)
            list << call.value(0).toInt();
        return list;
    }

private slots:
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(300, 240);
        m_picker = new platform::PickerView(m_window.get());
        m_picker->setGeometry(10, 10, 280, 220);
        m_picker->setDataSource([] { return 20; }, [](int row) { return QStringLiteral("row %1").arg(row); });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void clicksPickTheRowTheyEndOn() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        QCOMPARE(m_picker->selectedRowInComponent(), 0);
        // The first row, selected from the start.
        QTest::mouseClick(window(), Qt::LeftButton, {}, rowOnWindow(0));
        QTest::mouseClick(window(), Qt::LeftButton, {}, rowOnWindow(3));
        // The row just picked, again.
        QTest::mouseClick(window(), Qt::LeftButton, {}, rowOnWindow(3));
        QCOMPARE(rows(picked), (QList<int>{0, 3, 3}));
        QCOMPARE(m_picker->selectedRowInComponent(), 3);
    }

    void aDragPicksOnceWhereItEnds() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        QTest::mousePress(window(), Qt::LeftButton, {}, rowOnWindow(1));
        QTest::mouseMove(window(), rowOnWindow(2));
        QTest::mouseMove(window(), rowOnWindow(4));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, rowOnWindow(4));
        QCOMPARE(rows(picked), QList<int>{4});
    }

    void keysMoveAndConfirm() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        m_picker->setFocus();
        QTest::keyClick(window(), Qt::Key_Down);
        QTest::keyClick(window(), Qt::Key_Return);
        QTest::keyClick(window(), Qt::Key_Space);
        QCOMPARE(rows(picked), (QList<int>{1, 1, 1}));
    }

    void programSelectionIsNoPick() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        m_picker->selectRow(7);
        m_picker->reloadAllComponents();
        m_picker->selectRow(99); // out of range: ignored
        QCOMPARE(m_picker->selectedRowInComponent(), 7);
        QVERIFY(picked.isEmpty());
    }
};

QTEST_MAIN(PickerViewTest)
#include "tst_pickerview.moc"
