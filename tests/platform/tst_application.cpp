// The application object: launch options from the command line, the life-cycle callbacks the
// delegate hears for Qt's state changes, the badge, notification registration, and a whole run
// of Application::main in a child process.
#include "platform/Application.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstdio>

using platform::Application;
using platform::ApplicationDelegate;
using platform::LaunchOptions;

// Declares the enum as a metatype so the stateChanges data columns and QFETCH can carry
// Qt::ApplicationState values.
Q_DECLARE_METATYPE(Qt::ApplicationState)

namespace {

// Records each life-cycle callback as a string, in the order heard, so the tests can compare the
// whole sequence with a QStringList.
class RecordingDelegate : public ApplicationDelegate {
public:
    bool application_didFinishLaunchingWithOptions(const LaunchOptions &) override { return true; }
    void applicationWillResignActive() override { events << "willResignActive"; }
    void applicationDidEnterBackground() override { events << "didEnterBackground"; }
    void applicationWillEnterForeground() override { events << "willEnterForeground"; }
    void applicationDidBecomeActive() override { events << "didBecomeActive"; }
    // Keeps the error text after a fixed prefix, so remoteRegistrationFailsLater can check both
    // the prefix and that some text follows it.
    void application_didFailToRegisterForRemoteNotificationsWithError(const QString &error) override {
        events << "failedToRegister: " + error;
    }
    QStringList events;
};

// The delegate of the child process: prints what it hears, then ends the loop.
class LaunchedDelegate : public ApplicationDelegate {
public:
    // The test expects "deleted" as the last line, after "willTerminate", so this shows the
    // delegate is destroyed only after termination is announced.
    ~LaunchedDelegate() override { say("deleted"); }
    bool application_didFinishLaunchingWithOptions(const LaunchOptions &options) override {
        say("name " + QCoreApplication::applicationName());
        say("payload " +
            QJsonDocument::fromVariant(options.remoteNotification).toJson(QJsonDocument::Compact));
        // A zero-delay timer runs only once the event loop spins, so exit(7) ends the running
        // loop; mainRunsTheWholeLife checks for that exit code.
        QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        return true;
    }
    void applicationWillTerminate() override { say("willTerminate"); }

private:
    // Flushing after each line makes the parent's pipe receive every line in the order printed,
    // even though the child ends soon afterwards.
    static void say(const QString &line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
};

// Passing this flag as the first argument turns the test binary into the child process that runs
// Application::main.
const char *const kLaunchFlag = "--run-application-main";

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void launchOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<bool>("complains");
        // The joined and separate rows must give the same map; page 12 is an int here but a JSON
        // number after parsing.
        const QVariantMap push{{"aps", QVariantMap{{"alert", "Daily reading"}}}, {"page", 12}};
        const QString json = R"({"aps":{"alert":"Daily reading"},"page":12})";
        QTest::newRow("no flag") << QStringList{"quran", "--other"} << QVariantMap() << false;
        QTest::newRow("separate value") << QStringList{"quran", "--push-payload", json} << push << false;
        QTest::newRow("joined value") << QStringList{"quran", "--push-payload=" + json} << push << false;
        QTest::newRow("invalid JSON")
            << QStringList{"quran", "--push-payload", "{\"aps\":"} << QVariantMap() << true;
        QTest::newRow("not an object")
            << QStringList{"quran", "--push-payload=[1,2]"} << QVariantMap() << true;
        // A flag with nothing after it gives no payload and must log a complaint, like malformed
        // JSON or a non-object.
        QTest::newRow("no value") << QStringList{"quran", "--push-payload"} << QVariantMap() << true;
    }
    void launchOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, payload);
        QFETCH(bool, complains);
        // The capture starts afresh for each row, so takeCapturedLog returns only what this parse
        // logged.
        platform::startLogCapture();
        const LaunchOptions options = Application::launchOptionsFromArguments(arguments);
        QCOMPARE(QJsonDocument::fromVariant(options.remoteNotification),
                 QJsonDocument::fromVariant(payload)); // numbers compare as JSON numbers
        const QStringList logged = platform::takeCapturedLog();
        // A row counts as complaining when any captured line mentions the flag.
        QCOMPARE(!logged.filter("--push-payload").isEmpty(), complains);
    }

    void stateChanges_data() {
        QTest::addColumn<Qt::ApplicationState>("from");
        QTest::addColumn<Qt::ApplicationState>("to");
        QTest::addColumn<QStringList>("events");
        const auto active = Qt::ApplicationActive, inactive = Qt::ApplicationInactive;
        const auto hidden = Qt::ApplicationHidden, suspended = Qt::ApplicationSuspended;
        QTest::newRow("inactive to active") << inactive << active << QStringList{"didBecomeActive"};
        QTest::newRow("active to inactive") << active << inactive << QStringList{"willResignActive"};
        QTest::newRow("active to hidden")
            << active << hidden << QStringList{"willResignActive", "didEnterBackground"};
        QTest::newRow("active to suspended")
            << active << suspended << QStringList{"willResignActive", "didEnterBackground"};
        QTest::newRow("inactive to hidden") << inactive << hidden << QStringList{"didEnterBackground"};
        QTest::newRow("hidden to active")
            << hidden << active << QStringList{"willEnterForeground", "didBecomeActive"};
        QTest::newRow("hidden to inactive") << hidden << inactive << QStringList{"willEnterForeground"};
        // Hidden and suspended are both background, so moving between them is silent.
        QTest::newRow("hidden to suspended") << hidden << suspended << QStringList{};
        QTest::newRow("active again") << active << active << QStringList{};
    }
    void stateChanges() {
        QFETCH(Qt::ApplicationState, from);
        QFETCH(Qt::ApplicationState, to);
        QFETCH(QStringList, events);
        Application *application = Application::sharedApplication();
        RecordingDelegate delegate;
        // With no delegate, delivering `from` sets the starting state without recording anything;
        // only the step from `from` to `to` is heard.
        application->setDelegate(nullptr);
        application->deliverState(from);
        application->setDelegate(&delegate);
        application->deliverState(to);
        // Delivering the state a second time must add no events, or every row would show
        // duplicates.
        application->deliverState(to); // the same state twice is heard once
        // The delegate lives on the stack, so it is detached before it goes out of scope.
        application->setDelegate(nullptr);
        QCOMPARE(delegate.events, events);
    }

    void aRoundTripIsBalanced() {
        Application *application = Application::sharedApplication();
        RecordingDelegate delegate;
        application->setDelegate(nullptr);
        application->deliverState(Qt::ApplicationActive);
        application->setDelegate(&delegate);
        // The round trip leaves and re-enters the foreground once; the hidden-to-suspended step
        // adds nothing, so four events result.
        for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended,
                           Qt::ApplicationInactive, Qt::ApplicationActive})
            application->deliverState(state);
        application->setDelegate(nullptr);
        QCOMPARE(delegate.events, QStringList({"willResignActive", "didEnterBackground",
                                               "willEnterForeground", "didBecomeActive"}));
    }

    void badgeIsKept() {
        Application *application = Application::sharedApplication();
        QSignalSpy changes(application, &Application::badgeChanged);
        application->setApplicationIconBadgeNumber(3);
        application->setApplicationIconBadgeNumber(0);
        QCOMPARE(application->applicationIconBadgeNumber(), 0);
        // Each setter call emits, including the one back to zero; the first emission carries 3.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).toInt(), 3);
    }

    void remoteRegistrationFailsLater() {
        // A temporary home isolates the notification center's stored state, and reload makes the
        // center read from it.
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        Application *application = Application::sharedApplication();
        RecordingDelegate delegate;
        application->setDelegate(&delegate);
        // The types are bit flags: 1|2|4 = 7, which the notification center must then report as
        // the current user types.
        application->registerForRemoteNotificationTypes(1 | 2 | 4);
        QCOMPARE(platform::LocalNotificationCenter::shared()->currentUserNotificationTypes(), 7);
        // The failure must arrive later through the event loop, which QTRY_COMPARE then spins
        // until one event arrives.
        QVERIFY(delegate.events.isEmpty()); // not from inside the call
        QTRY_COMPARE(delegate.events.size(), 1);
        QVERIFY(delegate.events.first().startsWith("failedToRegister: "));
        QVERIFY(delegate.events.first().size() > QString("failedToRegister: ").size());
        application->setDelegate(nullptr);
    }

    void mainRunsTheWholeLife() {
        // Runs this same executable as a child with the launch flag, so the real Application::main
        // runs in a process of its own.
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({kLaunchFlag, "--push-payload", R"({"page":3})"});
        child.start();
        // Allows the child up to 60 seconds.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 7);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Launch, payload, termination and deletion must be printed in exactly this order.
        QCOMPARE(lines, QStringList({"name quran", R"(payload {"page":3})", "willTerminate", "deleted"}));
    }
};

int main(int argc, char **argv) {
    // The child path returns before any QApplication is made here, so Application::main runs in a
    // process that has none yet.
    if (argc > 1 && qstrcmp(argv[1], kLaunchFlag) == 0)
        return Application::main(argc, argv, [] { return new LaunchedDelegate; });

    QApplication application(argc, argv);
    // Sets the source path so the test framework can find test data next to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
