// The one-column picker as a user works it on a shown window: a tap picks the row under it, the
// row already selected too, once per tap; a drag scrolls the rows as a phone's list does and
// picks nothing; keys move and confirm; rows selected by the program are not picks.
#include "platform/PickerView.h"
#include "tests/support/ClickThrough.h"

#include <QScrollBar>
#include <QScroller>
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
    // A point of the picker (its viewport's coordinates) on the window.
    QPoint onWindow(QPoint inPicker) const { return m_picker->viewport()->mapTo(m_window.get(), inPicker); }
    int firstVisibleRow() const { return m_picker->indexAt(QPoint(5, 1)).row(); }
    int scrollValue() const { return m_picker->verticalScrollBar()->value(); }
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
        m_picker->setDataSource([] { return 60; }, [](int row) { return QStringLiteral("row %1").arg(row); });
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

    // A press that moves a little before it lifts is still a tap on the row it pressed.
    void aShakyTapPicksTheRowPressed() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        const QPoint at = rowOnWindow(5);
        QTest::mousePress(window(), Qt::LeftButton, {}, at);
        QTest::mouseMove(window(), at + QPoint(3, 4));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at + QPoint(3, 4));
        QCOMPARE(rows(picked), QList<int>{5});
    }

    // A drag scrolls the rows under the finger and picks none of them, the one it started or
    // ended on included; a flick glides on after the finger is lifted. Down at the top, or
    // sideways, it moves nothing. No scroll bar shows at any time.
    void dragsScrollAndPickNothing_data() {
        QTest::addColumn<QPoint>("from"); // in the picker
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<int>("msPerStep");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("glides");
        QTest::newRow("slow drag up") << QPoint(140, 190) << QPoint(4, -150) << 60 << true << false;
        QTest::newRow("flick up") << QPoint(140, 190) << QPoint(0, -150) << 4 << true << true;
        QTest::newRow("drag down at the top, from the selected row")
            << QPoint(140, 8) << QPoint(0, 150) << 30 << false << false;
        QTest::newRow("drag down at the top") << QPoint(140, 40) << QPoint(0, 150) << 30 << false << false;
        QTest::newRow("sideways") << QPoint(40, 100) << QPoint(200, -15) << 30 << false << false;
    }
    void dragsScrollAndPickNothing() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, by);
        QFETCH(int, msPerStep);
        QFETCH(bool, scrolls);
        QFETCH(bool, glides);
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        QCOMPARE(m_picker->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(firstVisibleRow(), 0);
        testsupport::dragAcross(m_window.get(), onWindow(from), onWindow(from + by), 8, msPerStep);
        const int atRelease = scrollValue();
        QVERIFY(!m_picker->verticalScrollBar()->isVisible());
        QVERIFY(testsupport::waitForScrollRest(m_picker));
        QVERIFY(picked.isEmpty());
        QCOMPARE(m_picker->selectedRowInComponent(), 0);
        QCOMPARE(scrollValue() > 0, scrolls);
        QCOMPARE(firstVisibleRow() > 0, scrolls);
        if (scrolls && !glides)
            QVERIFY(atRelease >= 75); // the rows followed the finger
        if (glides)
            QVERIFY2(scrollValue() > atRelease,
                     qPrintable(QStringLiteral("%1 -> %2").arg(atRelease).arg(scrollValue())));
        QVERIFY(!m_picker->verticalScrollBar()->isVisible());
    }

    // Once the rows rest after a drag, a tap picks exactly the row under it; a tap on rows that
    // still glide only stops them.
    void tapsAfterADrag() {
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        QScroller *scroller = QScroller::scroller(m_picker->viewport());
        testsupport::dragAcross(m_window.get(), onWindow({140, 200}), onWindow({140, 20}), 4, 4);
        // On a loaded machine the rows may still be catching up with the finger: they have left
        // the first row before the tap.
        QTRY_VERIFY(firstVisibleRow() > 0);
        QCOMPARE(scroller->state(), QScroller::Scrolling);
        QTest::mouseClick(window(), Qt::LeftButton, {}, onWindow({140, 100}));
        QCOMPARE(scroller->state(), QScroller::Inactive);
        QVERIFY(picked.isEmpty());
        const int first = firstVisibleRow();
        QVERIFY(first > 0);
        const int row = first + 3;
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          onWindow(m_picker->visualItemRect(m_picker->item(row)).center()));
        QCOMPARE(rows(picked), QList<int>{row});
        QCOMPARE(m_picker->selectedRowInComponent(), row);
        QCOMPARE(firstVisibleRow(), first); // the tap scrolls nothing
    }

    // The same by a finger on a touch screen: its drag scrolls and picks nothing, its tap picks.
    void byTouch() {
        QPointingDevice *screen = QTest::createTouchDevice();
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        const QPoint from = onWindow({140, 190});
        QTest::touchEvent(window(), screen).press(0, from, window());
        for (int step = 1; step <= 8; ++step) {
            QTest::touchEvent(window(), screen).move(0, from - QPoint(0, 20 * step), window());
            QTest::qWait(30);
        }
        QTest::touchEvent(window(), screen).release(0, from - QPoint(0, 160), window());
        QVERIFY(testsupport::waitForScrollRest(m_picker));
        QVERIFY(scrollValue() > 0);
        QVERIFY(picked.isEmpty());
        const int row = firstVisibleRow() + 2;
        const QPoint at = onWindow(m_picker->visualItemRect(m_picker->item(row)).center());
        QTest::touchEvent(window(), screen).press(0, at, window());
        QTest::touchEvent(window(), screen).release(0, at, window());
        QTRY_COMPARE(rows(picked), QList<int>{row});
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

    // A row selected while the picker is hidden (a closed menu) is in the middle of the list
    // once it shows, and a tap there picks it.
    void rowSelectedWhileHiddenIsCentredOnShow() {
        m_picker->hide();
        m_picker->selectRow(40);
        m_picker->show();
        QTRY_VERIFY(m_picker->isVisible());
        const QRect row = m_picker->visualItemRect(m_picker->item(40));
        QVERIFY(m_picker->viewport()->rect().contains(row));
        QVERIFY(qAbs(row.center().y() - m_picker->viewport()->rect().center().y()) <= row.height());
        QSignalSpy picked(m_picker, &platform::PickerView::didSelectRow);
        QTest::mouseClick(window(), Qt::LeftButton, {}, onWindow(row.center()));
        QCOMPARE(rows(picked), QList<int>{40});
    }
};

QTEST_MAIN(PickerViewTest)
#include "tst_pickerview.moc"
