// Local notifications: the pending list survives a relaunch, due ones fire once (to the signal,
// the application delegate and the desktop service), daily ones move on by calendar days at the
// same wall-clock time across clock changes, and a damaged list file is kept aside.
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "tests/support/TempHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtTest>

#include <ctime>
#include <limits>
#include <memory>

using platform::Clock;
using platform::LocalNotification;
using platform::LocalNotificationCenter;

namespace {

// Name of the list file inside the temporary home's documents folder; listFile() joins it to that
// folder, and the unreadable-list test builds its search pattern from it.
const char kListFile[] = "LocalNotifications.plist";

// Parses an ISO 8601 string and converts the result to UTC, so dates written in different forms
// compare as the same moment; "2026-03-20T12:00:00Z" gives 12:00 UTC.
QDateTime utc(const char *iso) {
    return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toUTC();
}

// Sets the fire date, body and repeat, plus a "default" sound; every other field keeps
// LocalNotification's defaults, and tests change single fields afterwards, such as a badge number
// or a cleared sound.
LocalNotification notification(const QDateTime &fireDate, const QString &body,
                               LocalNotification::Repeat repeat = LocalNotification::Repeat::None) {
    LocalNotification n;
    n.fireDate = fireDate;
    n.alertBody = body;
    n.repeatInterval = repeat;
    n.soundName = QStringLiteral("default");
    return n;
}

// Installed by init() as the application delegate; it appends each notification it is handed, in
// arrival order, so tests can compare its list with the fired signal.
class RecordingDelegate : public platform::ApplicationDelegate {
public:
    bool application_didFinishLaunchingWithOptions(const platform::LaunchOptions &) override { return true; }
    void application_didReceiveLocalNotification(const LocalNotification &n) override { received.append(n); }
    QList<LocalNotification> received;
};

// Stands in for the desktop's notification service on a private session bus.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One record per Notify call, holding only the arguments the tests check.
    struct Call {
        QString appName;
        QString body;
        QStringList actions;
        int timeout = 0;
    };
    QList<Call> calls;

public slots:
    // Exported as the D-Bus Notify method with the freedesktop argument order; the replaces-id,
    // icon, summary and hints arguments are accepted and dropped. The returned id is the call
    // count, so the first call gets 1.
    uint Notify(const QString &appName, uint, const QString &, const QString &, const QString &body,
                const QStringList &actions, const QVariantMap &, int timeout) {
        calls.append({appName, body, actions, timeout});
        return uint(calls.size());
    }
};

// The machine's time zone for one test.
class MachineZone {
public:
    // Keeps the previous TZ value so the destructor can put it back when the object leaves scope,
    // at the end of each data row.
    explicit MachineZone(const QByteArray &zone) : m_old(qgetenv("TZ")) { set(zone); }
    ~MachineZone() { set(m_old); }

private:
    // tzset() makes the C runtime re-read TZ, so later local-time conversions use the new zone.
    static void set(const QByteArray &zone) {
        qputenv("TZ", zone);
        tzset();
    }
    QByteArray m_old;
};

} // namespace

// Each test runs between init() and cleanup(), which give it a fresh temporary home, a fixed clock
// and the recording delegate.
class LocalNotificationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempHome> m_home;
    RecordingDelegate m_delegate;
    // The private dbus-daemon, started once in initTestCase() and stopped in cleanupTestCase().
    QProcess m_bus;
    // The shared center outlives single tests, so init() reloads it for each new home.
    LocalNotificationCenter *center() const { return LocalNotificationCenter::shared(); }
    // Only meaningful while m_home is set, that is between init() and cleanup().
    QString listFile() const { return m_home->documents() + QLatin1Char('/') + QLatin1String(kListFile); }

private slots:
    void initTestCase() {
        // A bus of the test's own, so that no real desktop shows the test's notifications; it
        // must be known before anything in the process opens the session bus.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // If the daemon is missing, fails to start, or prints nothing within 10 seconds, the
        // environment is left as it was. desktopShowsAlerts then uses any existing session bus or
        // skips.
        if (daemon.isEmpty())
            return;
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000))
            return;
        // --print-address writes the bus address as the first output line; trimming drops its
        // newline.
        const QByteArray address = m_bus.readLine().trimmed();
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase() {
        // Stops the daemon only if it was started, waiting up to 5 seconds for it to exit.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished(5000);
        }
    }

    // The order matters: the new home comes first, so that the reload reads the new, empty home
    // rather than the previous test's list. The clock is fixed at 2026-03-20 12:00 UTC before the
    // reload.
    void init() {
        m_home = std::make_unique<testsupport::TempHome>();
        Clock::set(utc("2026-03-20T12:00:00Z"));
        center()->reload();
        m_delegate.received.clear();
        platform::Application::sharedApplication()->setDelegate(&m_delegate);
    }

    // Undoes init() in reverse: the delegate is detached, the clock is released and the home is
    // deleted.
    void cleanup() {
        platform::Application::sharedApplication()->setDelegate(nullptr);
        Clock::reset();
        m_home.reset();
    }

    // 05:00 UTC is 08:00 in Riyadh, which has no daylight saving. Equality after reload requires
    // both the zone name and the zone-carrying date to round-trip through the file.
    void scheduledListSurvivesRelaunch() {
        LocalNotification daily = notification(utc("2026-03-21T05:00:00Z"), QStringLiteral("Morning reading"),
                                               LocalNotification::Repeat::Day);
        daily.timeZone = QStringLiteral("Asia/Riyadh");
        daily.fireDate = daily.fireDate.toTimeZone(QTimeZone("Asia/Riyadh"));
        LocalNotification once = notification(utc("2026-03-22T18:30:00Z"), QStringLiteral("Evening"));
        once.applicationIconBadgeNumber = 3;
        once.soundName.clear();

        platform::startLogCapture();
        center()->scheduleLocalNotification(daily);
        center()->scheduleLocalNotification(once);
        // A notification without a fire date is expected to be refused with a log line and left
        // out of the list.
        center()->scheduleLocalNotification(notification(QDateTime(), QStringLiteral("no date")));
        QVERIFY(platform::takeCapturedLog().join('\n').contains(QStringLiteral("no fire date")));
        const QList<LocalNotification> expected{daily, once};
        QCOMPARE(center()->scheduledLocalNotifications(), expected);
        // The earliest entry is the daily one on 21 March, ahead of the one-shot on 22 March.
        QCOMPARE(center()->nextFireDate(), daily.fireDate);

        // Reloading checks that the list was written to disk, including the cleared sound and the
        // badge number 3.
        center()->reload();
        QCOMPARE(center()->scheduledLocalNotifications(), expected);

        // Cancelling and then reloading checks that the empty list is stored too, not only cleared
        // in memory.
        center()->cancelAllLocalNotifications();
        QVERIFY(center()->scheduledLocalNotifications().isEmpty());
        QVERIFY(!center()->nextFireDate().isValid());
        center()->reload();
        QVERIFY(center()->scheduledLocalNotifications().isEmpty());
    }

    void typesSurviveRelaunch() {
        center()->registerUserNotificationSettings(1 | 4);
        center()->reload();
        // 1 | 4 is 5; the test expects that value back after a reload.
        QCOMPARE(center()->currentUserNotificationTypes(), 1 | 4);
    }

    // Numbers in the file past int's range are held at its ends, not cut to their low bits
    // (2^40 + 3 would otherwise read as 3).
    void storedNumbersAreClamped() {
        LocalNotification once = notification(utc("2026-03-22T18:30:00Z"), QStringLiteral("Evening"));
        once.applicationIconBadgeNumber = 3;
        center()->scheduleLocalNotification(once);
        center()->registerUserNotificationSettings(7);
        // The stored file is expected to be a map with "types" and "notifications" keys, the
        // latter a list of per-notification maps.
        QVariantMap root = platform::PropertyList::read(listFile()).toMap();
        QVERIFY(root.contains("types"));
        QVariantList entries = root.value("notifications").toList();
        QCOMPARE(entries.size(), 1);
        QVariantMap entry = entries.first().toMap();
        QVERIFY(entry.contains("applicationIconBadgeNumber"));
        // 2^40 + 3 is 1099511627779, and the types value becomes 7 - 2^40 = -1099511627769. After
        // reload the test expects 2147483647 and -2147483648.
        entry.insert("applicationIconBadgeNumber", (qint64(1) << 40) + 3);
        entries[0] = entry;
        root.insert("notifications", entries);
        root.insert("types", -(qint64(1) << 40) + 7);
        QVERIFY(platform::PropertyList::write(listFile(), root));
        center()->reload();
        QCOMPARE(center()->scheduledLocalNotifications().size(), 1);
        QCOMPARE(center()->scheduledLocalNotifications().first().applicationIconBadgeNumber,
                 std::numeric_limits<int>::max());
        QCOMPARE(center()->currentUserNotificationTypes(), std::numeric_limits<int>::min());
    }

    void dueNotificationsFireOnce() {
        // Fire dates are handed over in several forms of the same moment.
        const QDateTime now = Clock::now();
        // The clock reads 12:00 UTC, so "later" (13:00) is not due. "missed" (two days back, given
        // in local time) and "now" (exactly the clock) are due.
        center()->scheduleLocalNotification(notification(now.addSecs(3600), QStringLiteral("later")));
        center()->scheduleLocalNotification(
            notification(now.addDays(-2).toLocalTime(), QStringLiteral("missed")));
        center()->scheduleLocalNotification(notification(now, QStringLiteral("now")));
        QSignalSpy fired(center(), &LocalNotificationCenter::fired);

        // Each due notification is expected to reach both the fired signal and the delegate
        // exactly once.
        center()->fireDue();
        QCOMPARE(fired.size(), 2);
        QCOMPARE(fired.at(0).at(0).value<LocalNotification>().alertBody, QStringLiteral("missed"));
        QCOMPARE(fired.at(1).at(0).value<LocalNotification>().alertBody, QStringLiteral("now"));
        QCOMPARE(m_delegate.received.size(), 2);
        QCOMPARE(m_delegate.received.at(1).alertBody, QStringLiteral("now"));

        // A second pass fires nothing. After the reload only "later" remains, so fired one-shot
        // notifications leave the stored list.
        center()->fireDue();
        QCOMPARE(fired.size(), 2);
        center()->reload();
        QCOMPARE(center()->scheduledLocalNotifications().size(), 1);
        QCOMPARE(center()->scheduledLocalNotifications().first().alertBody, QStringLiteral("later"));
    }

    // Spring: 08:00 GMT is 08:00 UTC on 28 March, and 08:00 BST is 07:00 UTC from 29 March. A
    // fixed 24-hour step would give 09:00 BST instead. Autumn mirrors this around 25 October.
    void dailyRepeatKeepsWallClock_data() {
        QTest::addColumn<bool>("zoneInNotification"); // else the machine's zone is London
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<QDateTime>("third");
        // 08:00 in London every day: GMT until 29 March 2026, BST from then to 25 October.
        const QDateTime spring[] = {utc("2026-03-28T08:00:00Z"), utc("2026-03-29T07:00:00Z"),
                                    utc("2026-03-30T07:00:00Z")};
        const QDateTime autumn[] = {utc("2026-10-24T07:00:00Z"), utc("2026-10-25T08:00:00Z"),
                                    utc("2026-10-26T08:00:00Z")};
        QTest::newRow("spring, zone given") << true << spring[0] << spring[1] << spring[2];
        QTest::newRow("spring, machine zone") << false << spring[0] << spring[1] << spring[2];
        QTest::newRow("autumn, zone given") << true << autumn[0] << autumn[1] << autumn[2];
        QTest::newRow("autumn, machine zone") << false << autumn[0] << autumn[1] << autumn[2];
    }

    void dailyRepeatKeepsWallClock() {
        QFETCH(bool, zoneInNotification);
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(QDateTime, third);
        // When the zone is given, the machine runs on UTC, so only the notification's own zone can
        // yield London wall-clock times.
        MachineZone machine(zoneInNotification ? "UTC" : "Europe/London");
        const QTimeZone london("Europe/London");
        LocalNotification daily = notification(first.toTimeZone(london), QStringLiteral("Daily page"),
                                               LocalNotification::Repeat::Day);
        // The zone-given row keeps the London-zoned date and names the zone. The other row gives
        // the date in machine-local time, which is London, with no zone name.
        if (zoneInNotification)
            daily.timeZone = QStringLiteral("Europe/London");
        else
            daily.fireDate = first.toLocalTime();
        // One minute early, nothing is due.
        Clock::set(first.addSecs(-60));
        center()->scheduleLocalNotification(daily);
        QSignalSpy fired(center(), &LocalNotificationCenter::fired);
        center()->fireDue();
        QCOMPARE(fired.size(), 0);

        // At exactly the fire date it fires once and moves on to the next day. The reload shows
        // the advanced date was stored.
        Clock::set(first);
        center()->fireDue();
        QCOMPARE(fired.size(), 1);
        QCOMPARE(fired.at(0).at(0).value<LocalNotification>().fireDate, first);
        QCOMPARE(center()->nextFireDate(), second);
        center()->reload();
        QCOMPARE(center()->nextFireDate(), second);

        // Still a day's step when the application was not running for a while.
        Clock::set(second.addSecs(30));
        center()->fireDue();
        QCOMPARE(fired.size(), 2);
        QCOMPARE(center()->nextFireDate(), third);
        QCOMPARE(center()->scheduledLocalNotifications().size(), 1);
    }

    void unreadableListIsKeptAside() {
        // The content starts with the binary property list header, but the rest is not a valid
        // list.
        const QByteArray damaged = "bplist00 this is not what it claims";
        {
            QFile file(listFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        platform::startLogCapture();
        // The test expects an empty list. The damaged file must be renamed with an ".unreadable-"
        // suffix, its bytes unchanged, and the new name logged.
        center()->reload();
        QVERIFY(center()->scheduledLocalNotifications().isEmpty());
        const QStringList aside =
            QDir(m_home->documents()).entryList({QLatin1String(kListFile) + QStringLiteral(".unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(platform::takeCapturedLog().join('\n').contains(aside.first()));
        QFile kept(m_home->documents() + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);

        // Scheduling after the set-aside writes a fresh list that reloads normally.
        center()->scheduleLocalNotification(notification(Clock::now().addDays(1), QStringLiteral("after")));
        center()->reload();
        QCOMPARE(center()->scheduledLocalNotifications().size(), 1);
    }

    void desktopShowsAlerts() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("no D-Bus session bus here");
        const QString service = QStringLiteral("org.freedesktop.Notifications");
        FakeNotificationService desktop;
        // A separately named connection to the same bus address owns the service name and exports
        // the fake, so the center's calls travel over the bus.
        QDBusConnection own = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                            QStringLiteral("fake-notifications"));
        // This check comes before registerService, which cannot take a name another client already
        // owns.
        if (bus.interface()->isServiceRegistered(service))
            QSKIP("a real desktop notification service runs on this bus");
        QVERIFY(own.registerService(service));
        QVERIFY(own.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &desktop,
                                   QDBusConnection::ExportAllSlots));

        // The silent one fires first: had it been sent, it would be the first call.
        const QDateTime now = Clock::now();
        center()->scheduleLocalNotification(notification(now.addSecs(-120), QString()));
        center()->scheduleLocalNotification(notification(now.addSecs(-60), QStringLiteral("Time to read")));
        center()->fireDue();
        // QTRY_COMPARE runs the event loop until the count matches or its timeout passes, so the
        // call can be delivered to the fake in this process. Timeout -1 is the freedesktop value
        // for the server's default expiry.
        QTRY_COMPARE(desktop.calls.size(), 1);
        QCOMPARE(desktop.calls.first().appName, QStringLiteral("Quran"));
        QCOMPARE(desktop.calls.first().body, QStringLiteral("Time to read"));
        QVERIFY(desktop.calls.first().actions.isEmpty());
        QCOMPARE(desktop.calls.first().timeout, -1);

        // Freeing the object path, the name and the connection leaves the bus clean for anything
        // run later.
        own.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        own.unregisterService(service);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(LocalNotificationsTest)
#include "tst_localnotifications.moc"
