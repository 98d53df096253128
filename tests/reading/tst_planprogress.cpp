// The plan's page as the page reader's turns move it, without a window.
#include "platform/Preferences.h"
#include "reading/PlanProgress.h"
#include "tests/support/TempHome.h"

#include <QtTest>

using platform::Preferences;

class PlanProgressTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempHome> m_home;

private slots:
    // QtTest runs init and cleanup around every data row, so each row gets its own TempHome.
    void init() { m_home = std::make_unique<testsupport::TempHome>(); }
    void cleanup() { m_home.reset(); }

    void turnsMoveThePlanPage_data() {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("stored");
        // Forward turns move the plan only from the plan page itself: 10 to 11 stores 11, while 10
        // to 9 leaves 10.
        QTest::newRow("forward from the plan page") << "10" << 11 << true << "11";
        QTest::newRow("forward from another page") << "10" << 9 << true << "10";
        // Back turns likewise: from 11 back to 10 stores 10; a back turn landing anywhere else
        // changes nothing.
        QTest::newRow("back from the plan page") << "11" << 10 << false << "10";
        QTest::newRow("back from another page") << "11" << 11 << false << "11";
        QTest::newRow("forward onto the last page") << "603" << 604 << true << "604";
        // An empty progress skips setString, so nothing is stored, and a forward turn to page 1
        // then stores "1".
        QTest::newRow("nothing stored, forward to page 1") << "" << 1 << true << "1";
        // Text that does not parse as a number is left as it was.
        QTest::newRow("not a number") << "ten" << 11 << true << "ten";
        // Stored numbers at the ends of the 64-bit range move nothing (and do not wrap round).
        QTest::newRow("largest number") << "9223372036854775807" << 11 << true << "9223372036854775807";
        QTest::newRow("lowest number") << "-9223372036854775808" << 11 << false << "-9223372036854775808";
        // 4294967306 is 2^32 + 10; cut to 32 bits it would read as 10, and the turn to 11 would
        // then store "11", so "4294967306" kept as it was shows the value was not cut.
        QTest::newRow("2^32 + 10") << "4294967306" << 11 << true << "4294967306";
    }
    void turnsMoveThePlanPage() {
        QFETCH(QString, progress);
        QFETCH(int, to);
        QFETCH(bool, forward);
        QFETCH(QString, stored);
        Preferences &store = Preferences::standard();
        if (!progress.isEmpty())
            store.setString("progress", progress);
        PlanProgress plan(store);
        // Picks the turn direction from the row.
        forward ? plan.turnedForwardTo(to) : plan.turnedBackTo(to);
        QCOMPARE(store.string("progress"), stored);
    }

    void readToTheEnd_data() {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<bool>("end");
        QTest::newRow("603") << "603" << false;
        // The end counts as reached from page 604 on, 700 included; junk counts as not reached.
        QTest::newRow("604") << "604" << true;
        QTest::newRow("700") << "700" << true;
        QTest::newRow("junk") << "x" << false;
    }
    void readToTheEnd() {
        QFETCH(QString, progress);
        QFETCH(bool, end);
        Preferences::standard().setString("progress", progress);
        QCOMPARE(PlanProgress::readToTheEnd(Preferences::standard()), end);
    }
};

QTEST_GUILESS_MAIN(PlanProgressTest)
#include "tst_planprogress.moc"
