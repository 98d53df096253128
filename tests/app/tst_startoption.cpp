// The start option "--open NAME": how it is read, the application refusing an unknown name
// before anything starts, and the surah index pushed over the home screen once it shows.
#include "app/AppDelegate.h"
#include "app/FirstViewController.h"
#include "menus/ViewController.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/ViewController.h"
#include "tests/support/ClickThrough.h"
#include "tests/support/TempHome.h"
#include "ui_ViewController.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Tests the `--open` start option at three levels: the argument parser alone, the real executable
// run as a child process, and a full launch inside this process.
class StartOptionTest : public QObject {
    Q_OBJECT

    static QProcessEnvironment childEnvironment(const QString &documents) {
        // The child inherits this process's environment with three overrides. The `offscreen`
        // platform needs no display, and `QURAN_DOCUMENTS_DIR` points the child's documents at the
        // test's temporary folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QURAN_DOCUMENTS_DIR"), documents);
        // Nothing to fetch from: the font chain stops at the first refused connection.
        env.insert(QStringLiteral("QURAN_CONFIG_PageFontURL"), QStringLiteral("http://127.0.0.1:9"));
        return env;
    }

private slots:
    // `arguments` follow the program name, `name` is checked only when `accepted` is true, and
    // `error` needs only to appear somewhere in the reason.
    void arguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << QStringList{} << true << ""
                              << "";
        QTest::newRow("--open NAME") << QStringList{"--open", "surah-index"} << true << "surah-index"
                                     << "";
        QTest::newRow("--open=NAME") << QStringList{"--open=surah-index"} << true << "surah-index"
                                     << "";
        QTest::newRow("about") << QStringList{"--open", "about"} << true << "about"
                               << "";
        QTest::newRow("app-list") << QStringList{"--open=app-list"} << true << "app-list"
                                  << "";
        // Other options before `--open` are passed over, and the name after `--open` is still
        // found.
        QTest::newRow("with a push payload")
            << QStringList{"--push-payload", "{}", "--open", "surah-index"} << true << "surah-index"
            << "";
        QTest::newRow("unknown") << QStringList{"--open", "bogus"} << false << ""
                                 << "--open: unknown screen \"bogus\"; known: surah-index, juz-index, "
                                    "hizb-index, schedule, about, app-list";
        QTest::newRow("juz index") << QStringList{"--open", "juz-index"} << true << "juz-index"
                                   << "";
        QTest::newRow("hizb index") << QStringList{"--open=hizb-index"} << true << "hizb-index"
                                    << "";
        QTest::newRow("schedule") << QStringList{"--open", "schedule"} << true << "schedule"
                                  << "";
        // An empty name after `=` is rejected as an unknown screen rather than as a missing one.
        QTest::newRow("empty") << QStringList{"--open="} << false << ""
                               << "unknown screen \"\"";
        QTest::newRow("no name") << QStringList{"--open"} << false << ""
                                 << "--open needs a screen name";
        // An argument that is itself an option is not taken as the screen name.
        QTest::newRow("an option for a name") << QStringList{"--open", "--push-payload", "{}"} << false << ""
                                              << "--open needs a screen name";
        // A second `--open` is refused even when it names the same screen.
        QTest::newRow("twice") << QStringList{"--open", "surah-index", "--open=surah-index"} << false << ""
                               << "more than once";
        // The reason shows a newline escaped as `\n`, so the message stays on one line.
        QTest::newRow("control characters") << QStringList{"--open", "a\nb"} << false << ""
                                            << "unknown screen \"a\\nb\"";
        QTest::newRow("bidirectional controls")
            << QStringList{QString::fromUtf16(u"--open=\u202Eabout\u2066x\u061C")} << false << ""
            << "unknown screen \"\\u202eabout\\u2066x\\u061c\"";
    }
    void arguments() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        QFETCH(QString, error);
        // `found` starts as `"untouched"` and is compared only on acceptance. `"quran"` is
        // prepended as the program name that the parser receives first.
        QString found = QStringLiteral("untouched"), why;
        QCOMPARE(AppDelegate::startScreenFromArguments(QStringList{"quran"} + arguments, &found, &why),
                 accepted);
        if (accepted) {
            QCOMPARE(found, name);
        } else {
            QVERIFY2(why.contains(error), qPrintable(why));
        }
    }

    // The application says what is wrong and ends before it starts: nothing is written.
    void unknownNameRefused() {
        QTemporaryDir documents;
        QProcess quran;
        quran.setProcessEnvironment(childEnvironment(documents.path()));
        // `"about-page"` begins with the known name `"about"` but is not equal to it, so an exact
        // match is needed.
        quran.start(qEnvironmentVariable("QURAN_EXECUTABLE"), {"--open", "about-page"});
        QVERIFY(quran.waitForFinished(20000));
        QCOMPARE(quran.exitStatus(), QProcess::NormalExit);
        // Exit code 2 together with a normal exit tells this refusal apart from a crash.
        QCOMPARE(quran.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(quran.readAllStandardError());
        QVERIFY2(err.contains("unknown screen \"about-page\"; known: surah-index, juz-index, hizb-index, "
                              "schedule, about, app-list"),
                 qPrintable(err));
        // An empty documents folder shows that the refusal happened before the store copy or the
        // preferences were written.
        QVERIFY(QDir(documents.path()).isEmpty());
    }

    // The application itself, started with the option, opens the index after the home screen.
    void applicationOpensIndex() {
        QTemporaryDir documents;
        QProcess quran;
        quran.setProcessEnvironment(childEnvironment(documents.path()));
        // Stdout and stderr are merged so that the log line is found on either stream.
        quran.setProcessChannelMode(QProcess::MergedChannels);
        quran.start(qEnvironmentVariable("QURAN_EXECUTABLE"), {"--open", "surah-index"});
        QVERIFY(quran.waitForStarted());
        QByteArray output;
        // `readAll` drains what has arrived so far, so each retry appends it to `output` before
        // searching.
        QTRY_VERIFY_WITH_TIMEOUT((output += quran.readAll()).contains("Start option: opening surah-index"),
                                 20000);
        // The application keeps running after opening the index, so the test ends it.
        quran.kill();
        quran.waitForFinished();
    }

    // In the process: launch, splash, home, then the index over it; back returns home.
    void indexOverHome() {
        testsupport::TempHome home;
        // Turning the network off and fixing the clock keeps the launch repeatable, since the home
        // screen's font chain then stops at once.
        platform::Reachability::force(false);
        platform::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
        platform::LocalNotificationCenter::shared()->reload();
        AppDelegate app;
        platform::Application::sharedApplication()->setDelegate(&app);
        // Setting the start screen here does in-process what `--open surah-index` does on the
        // command line.
        app.setStartScreen(QStringLiteral("surah-index"));
        QVERIFY(app.application_didFinishLaunchingWithOptions({}));
        QVERIFY(testsupport::waitForWindow(app.window()));
        auto stack = [&] {
            return qobject_cast<platform::NavigationController *>(app.window()->rootViewController());
        };
        // Ten seconds cover the 2-second splash, the home screen and the pushed index. A stack of
        // two means the index sits over home.
        QTRY_VERIFY_WITH_TIMEOUT(stack() && stack()->viewControllers().size() == 2, 10000);
        QVERIFY(qobject_cast<FirstViewController *>(stack()->viewControllers().first()));
        auto *index = qobject_cast<ViewController *>(stack()->topViewController());
        QVERIFY(index);
        // The pushed index has finished moving in once its top-left corner reaches the window
        // origin.
        QTRY_COMPARE(index->geometry().topLeft(), QPoint(0, 0));
        QVERIFY(testsupport::waitForStillness(app.window()));
        QVERIFY(!testsupport::renderWindow(app.window(), "start-surah-index").isEmpty());
        VERIFY_BUTTONS_REACHABLE(app.window());

        // Back pops the index and leaves the home screen alone on the stack.
        TAP_CENTRE(index->outlets()->backBtn);
        QTRY_COMPARE(stack()->viewControllers().size(), 1);
        QVERIFY(qobject_cast<FirstViewController *>(stack()->topViewController()));

        // The application delegate, the network override and the clock are process-wide, so they
        // are reset for the tests that follow.
        platform::Application::sharedApplication()->setDelegate(nullptr);
        platform::Reachability::unforce();
        platform::Clock::reset();
    }
};

QTEST_MAIN(StartOptionTest)
#include "tst_startoption.moc"
