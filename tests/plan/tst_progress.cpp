// The plan progress screen in a window: the remaining and read views worked out from the stored
// plan (also a damaged one), the bar kept in its range, and the three ways on.
#include "plan/ProgressController.h"
#include "plan/SchedulerController.h"
#include "platform/Animation.h"
#include "reader/ReadControllerTarvel.h"
#include "tests/plan/PlanScreens.h"
#include "tests/support/ClickThrough.h"
#include "ui_ProgressController.h"

#include <QtTest>

namespace {

// Returns the four figure labels in the fixed order juz, hizb, pages, days. This is the order of
// the "remaining" and "read" columns in views_data, so changing the order here would break every
// row.
QStringList figures(ProgressController *screen) {
    Ui::ProgressController *ui = screen->outlets();
    return {ui->juzLbl_outlet->text(), ui->hizbLbl_outlet->text(), ui->pagesLbl_outlet->text(),
            ui->daysLbl_outlet->text()};
}

// Gives the bar's position as a fraction of its own range, (value - minimum) / (maximum -
// minimum). Tests can then compare it with page fractions whatever range the screen sets. For
// example, value 304 on a 0..604 range gives about 0.503.
double bar(ProgressController *screen) {
    const QProgressBar *bar = screen->outlets()->progressBar_outlet;
    return double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum());
}

} // namespace

// Each test builds its own PlanHome, writes the plan keys into its defaults and pushes a
// ProgressController onto its stack. All tests share one verse store, opened once for the run.
class ProgressTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_storeHome;

    // Every stored key is written to the home's defaults before the screen is created and pushed,
    // so the values are already in place when the screen opens.
    static ProgressController *open(plantest::PlanHome &home, const QVariantMap &stored) {
        for (auto it = stored.begin(); it != stored.end(); ++it)
            home.defaults().setObject(it.key(), it.value());
        return home.push(new ProgressController);
    }

private slots:
    void initTestCase() {
        // With speed factor 0, taps and pushes complete without waiting on animations.
        platform::Animation::setSpeedFactor(0);
        // The verse store is kept in m_storeHome for the whole run. A null result fails every test
        // at once.
        m_storeHome = plantest::openVerseStore();
        QVERIFY(m_storeHome);
    }
    void cleanupTestCase() {
        // Restores the normal animation speed and releases the reachability state through
        // Reachability::unforce.
        platform::Animation::setSpeedFactor(1);
        platform::Reachability::unforce();
    }

    void views_data() {
        QTest::addColumn<QVariantMap>("stored");
        // Each row gives the stored defaults, then the expected figures and bar fraction for the
        // remaining view and for the read view.
        QTest::addColumn<QStringList>("remaining"); // juz, hizb, pages, days
        QTest::addColumn<double>("remainingBar");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<double>("readBar");

        // At page 300 the remaining bar stands at 304/604, matching the 304 remaining pages (604 -
        // 300). The read view shows 300 pages read, so the two fractions do not add up to 1.
        const double page300 = 304.0 / 604;
        // With no category stored, the days figure is 0 in both views. Remaining pages are 604 - 1
        // = 603.
        QTest::newRow("page 1") << QVariantMap{{"progress", "1"}} << QStringList{"30", "60", "603", "0"}
                                << 603.0 / 604 << QStringList{"0", "0", "1", "0"} << 1.0 / 604;
        // At the last page everything remaining is 0 and the bar is empty. The read view shows all
        // 604 pages and 86 days, since 604 / 7 = 86.3 truncated.
        QTest::newRow("page 604") << QVariantMap{{"progress", "604"},
                                                 {"catSelected", "4"},
                                                 {"pageIndex", "7"}}
                                  << QStringList{"0", "0", "0", "0"} << 0.0
                                  << QStringList{"30", "60", "604", "86"} << 1.0;
        // At 2 juz a day, 16 remaining juz give 8 days and 14 read juz give 7.
        QTest::newRow("2 juz a day at 300")
            << QVariantMap{{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "1"}}
            << QStringList{"16", "31", "304", "8"} << page300 << QStringList{"14", "29", "300", "7"}
            << 300.0 / 604;
        // The key is spelled "HizbIndex" with a capital H, exactly as the screen reads it. 31 / 3
        // truncates to 10 days and 29 / 3 to 9.
        QTest::newRow("3 hizb a day at 300")
            << QVariantMap{{"progress", "300"}, {"catSelected", "3"}, {"HizbIndex", "2"}}
            << QStringList{"16", "31", "304", "10"} << page300 << QStringList{"14", "29", "300", "9"}
            << 300.0 / 604;
        // At 7 pages a day, 304 / 7 = 43.4 gives 43 remaining days and 300 / 7 = 42.9 gives 42
        // read days.
        QTest::newRow("7 pages a day at 300")
            << QVariantMap{{"progress", "300"}, {"catSelected", "4"}, {"pageIndex", "7"}}
            << QStringList{"16", "31", "304", "43"} << page300 << QStringList{"14", "29", "300", "42"}
            << 300.0 / 604;
        // The days-to-finish category: 481 = 604 - 123 pages remain and 123 are read.
        QTest::newRow("61 pages a day at 123")
            << QVariantMap{{"progress", "123"}, {"catSelected", "1"}, {"daysToFinish", "61"}}
            << QStringList{"24", "48", "481", "7"} << 481.0 / 604 << QStringList{"6", "12", "123", "2"}
            << 123.0 / 604;
        // A non-numeric daily amount leaves the page-based figures as at page 300 and sets only
        // the days to 0.
        QTest::newRow("letters for pages a day")
            << QVariantMap{{"progress", "300"}, {"catSelected", "4"}, {"pageIndex", "abc"}}
            << QStringList{"16", "31", "304", "0"} << page300 << QStringList{"14", "29", "300", "0"}
            << 300.0 / 604;
        // An empty store is shown exactly like page 1.
        QTest::newRow("nothing stored") << QVariantMap{} << QStringList{"30", "60", "603", "0"} << 603.0 / 604
                                        << QStringList{"0", "0", "1", "0"} << 1.0 / 604;
        // A progress past the last page is shown as page 604 in both views.
        QTest::newRow("damaged page 9999")
            << QVariantMap{{"progress", "9999"}, {"catSelected", "4"}, {"pageIndex", "7"}}
            << QStringList{"0", "0", "0", "0"} << 0.0 << QStringList{"30", "60", "604", "86"} << 1.0;
        // A negative progress is shown as page 1. The remaining days are 86 because 603 / 7 =
        // 86.1.
        QTest::newRow("damaged page -300")
            << QVariantMap{{"progress", "-300"}, {"catSelected", "4"}, {"pageIndex", "7"}}
            << QStringList{"30", "60", "603", "86"} << 603.0 / 604 << QStringList{"0", "0", "1", "0"}
            << 1.0 / 604;
        // 2^32 + 2 must not wrap to category 2 through a 32-bit truncation. The days come out as 0
        // and the page figures are unchanged.
        QTest::newRow("category 2^32 + 2")
            << QVariantMap{{"progress", "300"}, {"catSelected", "4294967298"}, {"juzIndex", "1"}}
            << QStringList{"16", "31", "304", "0"} << page300 << QStringList{"14", "29", "300", "0"}
            << 300.0 / 604;
        // The largest unsigned 32-bit value as a juz row yields 0 days rather than an amount.
        QTest::newRow("juz row 2^32 - 1")
            << QVariantMap{{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "4294967295"}}
            << QStringList{"16", "31", "304", "0"} << page300 << QStringList{"14", "29", "300", "0"}
            << 300.0 / 604;
        // A daily amount too large for 64 bits yields 0 days and no overflowed count.
        QTest::newRow("pages a day beyond 64 bits") << QVariantMap{{"progress", "300"},
                                                                   {"catSelected", "4"},
                                                                   {"pageIndex", "99999999999999999999999"}}
                                                    << QStringList{"16", "31", "304", "0"} << page300
                                                    << QStringList{"14", "29", "300", "0"} << 300.0 / 604;
        // A negative row index also yields 0 days.
        QTest::newRow("negative juz row")
            << QVariantMap{{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "-5"}}
            << QStringList{"16", "31", "304", "0"} << page300 << QStringList{"14", "29", "300", "0"}
            << 300.0 / 604;
    }
    void views() {
        QFETCH(QVariantMap, stored);
        QFETCH(double, remainingBar);
        QFETCH(double, readBar);
        plantest::PlanHome home;
        ProgressController *screen = open(home, stored);
        Ui::ProgressController *ui = screen->outlets();
        // The screen opens in the remaining view, so it is checked before any tap.
        QTEST(figures(screen), "remaining");
        // The 1e-3 tolerance allows for the bar's integer steps. On failure the message prints the
        // actual fraction.
        QVERIFY2(qAbs(bar(screen) - remainingBar) < 1e-3, qPrintable(QString::number(bar(screen))));

        // Switching to the read view must replace all four figures and the bar.
        TAP_CENTRE(ui->readBtn_outlet);
        QTEST(figures(screen), "read");
        QVERIFY2(qAbs(bar(screen) - readBar) < 1e-3, qPrintable(QString::number(bar(screen))));

        // Switching back must restore the same remaining figures, so switching views loses
        // nothing.
        TAP_CENTRE(ui->remainingBtn_outlet);
        QTEST(figures(screen), "remaining");
    }

    // A phone's screen: every button takes a finger and can be reached, the bar is drawn in the
    // application's look rather than the desktop's. Drawn to a picture in both views.
    void phoneLook() {
        plantest::PlanHome home;
        ProgressController *screen = open(
            home,
            {{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "1"}, {"reminderTime", "07:05 PM"}});
        Ui::ProgressController *ui = screen->outlets();
        // Every button found under the screen must be at least 44 by 44, and the describe text
        // names the one that fails.
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
            QVERIFY2(button->width() >= 44 && button->height() >= 44,
                     qPrintable(testsupport::describe(button)));
        VERIFY_BUTTONS_REACHABLE(screen);
        // A stylesheet with a "::chunk" rule means the bar is drawn from the stylesheet. The bar's
        // percentage text is hidden.
        QVERIFY(ui->progressBar_outlet->styleSheet().contains("::chunk"));
        QVERIFY(!ui->progressBar_outlet->isTextVisible());
        // Each view is drawn to a named picture, and an empty result fails.
        QVERIFY(!testsupport::renderWindow(screen, "progress-remaining").isEmpty());
        TAP_CENTRE(ui->readBtn_outlet);
        QVERIFY(!testsupport::renderWindow(screen, "progress-read").isEmpty());
    }

    // Leaving from the read view and coming back shows the remaining view at the new plan page.
    void returnShowsRemaining() {
        plantest::PlanHome home;
        ProgressController *screen = open(
            home,
            {{"progress", "300"}, {"catSelected", "4"}, {"pageIndex", "7"}, {"reminderTime", "06:30 AM"}});
        // The reminder label shows the stored string unchanged.
        QCOMPARE(screen->outlets()->reminderTimeLbl_outlet->text(), QStringLiteral("06:30 AM"));
        TAP_CENTRE(screen->outlets()->readBtn_outlet);
        // The test leaves the screen from the read view by opening the reader on top of it.
        TAP_CENTRE(screen->outlets()->continueReadingBtn);
        // Progress is advanced to 310 while the reader is on top, as if pages had been read.
        home.defaults().setString("progress", "310");
        // The reader is popped without animation, so the check below runs at once.
        home.stack()->popViewControllerAnimated(false);
        QCOMPARE(home.top(), screen);
        // The screen shows the remaining view even though it was left in the read view. The
        // figures are for page 310: 604 - 310 = 294 pages and 294 / 7 = 42 days.
        QCOMPARE(figures(screen), (QStringList{"15", "30", "294", "42"}));
        QVERIFY(qAbs(bar(screen) - 294.0 / 604) < 1e-3);
    }

    // The stored reminder time is shown as it is, never read as markup.
    void storedReminderShownAsIs() {
        // The string holds tags, so Qt::mightBeRichText is true. An auto-format label would draw
        // it as markup instead of as text.
        const QString stored = QStringLiteral("<b>06:30</b> <img src=\"x.png\">AM");
        QVERIFY(Qt::mightBeRichText(stored));
        plantest::PlanHome home;
        ProgressController *screen = open(home, {{"progress", "300"}, {"reminderTime", stored}});
        QCOMPARE(screen->outlets()->reminderTimeLbl_outlet->text(), stored);
        // The reminder label and all four figure labels must be set to plain text.
        QCOMPARE(screen->outlets()->reminderTimeLbl_outlet->textFormat(), Qt::PlainText);
        for (QLabel *figure : {screen->outlets()->daysLbl_outlet, screen->outlets()->juzLbl_outlet,
                               screen->outlets()->hizbLbl_outlet, screen->outlets()->pagesLbl_outlet})
            QCOMPARE(figure->textFormat(), Qt::PlainText);
    }

    void continueReading_data() {
        QTest::addColumn<QString>("progress");
        // "page" is where the reader must open for the stored progress. Values outside 1..604 or
        // that cannot be parsed are clamped: 0 and letters give 1, while 700 and the huge number
        // give 604.
        QTest::addColumn<int>("page");
        QTest::newRow("page 37") << "37" << 37;
        QTest::newRow("last page") << "604" << 604;
        QTest::newRow("damaged 0") << "0" << 1;
        QTest::newRow("damaged 700") << "700" << 604;
        QTest::newRow("damaged letters") << "abc" << 1;
        QTest::newRow("damaged huge") << "99999999999999999999" << 604;
    }
    void continueReading() {
        QFETCH(QString, progress);
        plantest::PlanHome home;
        ProgressController *screen = open(home, {{"progress", progress}});
        TAP_CENTRE(screen->outlets()->continueReadingBtn);
        // Continue reading must push the reader, so it becomes the top screen.
        auto *reader = qobject_cast<ReadControllerTarvel *>(home.top());
        QVERIFY(reader);
        QTEST(reader->pageNumber, "page");
        // The reader gets fromSchedule 786, the same number the reschedule test expects in
        // fromReschedule.
        QCOMPARE(reader->fromSchedule, 786);
        // The stored progress stays as it was, damaged or not. Clamping affects only the page
        // handed to the reader.
        QCOMPARE(home.defaults().string("progress"), progress);
    }

    void reschedule() {
        plantest::PlanHome home;
        ProgressController *screen =
            open(home, {{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "1"}});
        TAP_CENTRE(screen->outlets()->reScheduleReadingBtn);
        auto *scheduler = qobject_cast<SchedulerController *>(home.top());
        QVERIFY(scheduler);
        QCOMPARE(scheduler->fromReschedule, 786);
        // The scheduler receives the 304 pages left at page 300, and the stored progress is not
        // touched.
        QCOMPARE(scheduler->RemainingPages, 304);
        QCOMPARE(home.defaults().string("progress"), QStringLiteral("300"));
    }

    void newPlan() {
        plantest::PlanHome home;
        ProgressController *screen =
            open(home, {{"progress", "300"}, {"catSelected", "2"}, {"juzIndex", "1"}});
        TAP_CENTRE(screen->outlets()->startNewReadingBtn);
        auto *scheduler = qobject_cast<SchedulerController *>(home.top());
        QVERIFY(scheduler);
        // A new plan passes fromReschedule 0 rather than 786, and gives the scheduler all 604
        // pages.
        QCOMPARE(scheduler->fromReschedule, 0);
        QCOMPARE(scheduler->RemainingPages, 604);
        // Starting a new plan resets the stored progress to "1".
        QCOMPARE(home.defaults().string("progress"), QStringLiteral("1"));
    }
};

// QTEST_MAIN creates the application object the widgets need. The moc include is required because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ProgressTest)
#include "tst_progress.moc"
