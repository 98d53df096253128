// Launches of the application in a temporary home: what each launch stores and schedules, the
// splash hand-over, and which push links are opened.
#include "app/AppDelegate.h"
#include "app/FirstViewController.h"
#include "app/SplashController.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "platform/ViewController.h"
#include "store/DataManagerHey.h"
#include "tests/support/TempHome.h"

#include <QtTest>

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Preferences;

class LaunchTest : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    QString m_rootWhenOpened;

    static platform::NavigationController *rootStack(AppDelegate &delegate) {
        return qobject_cast<platform::NavigationController *>(delegate.window()->rootViewController());
    }

    std::unique_ptr<AppDelegate> launch(const QVariantMap &payload = {}) {
        auto delegate = std::make_unique<AppDelegate>();
        platform::Application::sharedApplication()->setDelegate(delegate.get());
        AppDelegate *raw = delegate.get();
        platform::UrlOpener::setHandler([this, raw](const QUrl &url) {
            m_opened << url;
            auto *stack = rootStack(*raw);
            m_rootWhenOpened = stack && stack->topViewController()
                                   ? stack->topViewController()->metaObject()->className()
                                   : QString();
            return true;
        });
        platform::LaunchOptions options;
        options.remoteNotification = payload;
        if (!delegate->application_didFinishLaunchingWithOptions(options))
            return nullptr;
        return delegate;
    }

private slots:
    void init() {
        m_opened.clear();
        m_rootWhenOpened.clear();
        // No network: the home screen's font chain stops at once.
        platform::Reachability::force(false);
        platform::Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::LocalTime));
    }
    void cleanup() {
        platform::Application::sharedApplication()->setDelegate(nullptr);
        platform::UrlOpener::setHandler({});
        platform::Clock::reset();
        platform::Reachability::unforce();
    }

    void twoLaunches() {
        testsupport::TempHome home;
        platform::LocalNotificationCenter *center = platform::LocalNotificationCenter::shared();
        center->reload();
        Preferences &defaults = Preferences::standard();

        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        auto first = launch();
        const double launchMs = sinceLaunch.nsecsElapsed() / 1e6;
        QVERIFY(first);
        QCOMPARE(defaults.integer("count"), 1);
        QCOMPARE(defaults.object("IsAppRunningFirstTime"), QVariant(false));
        for (const char *name : {"QuranAyah.sqlite", "QuranAyah.sqlite-shm", "QuranAyah.sqlite-wal"}) {
            const QString copy = home.documents() + "/" + name;
            QVERIFY2(QFileInfo::exists(copy), name);
            QVERIFY(platform::isExcludedFromBackup(copy));
        }
        QCOMPARE(defaults.string("progress"), QStringLiteral("1"));
        QCOMPARE(defaults.string("InterstitialPlayed"), QStringLiteral("0"));
        QCOMPARE(DataManagerHey::DataManagerSharedInstance()->surahNamesArray.size(), 114);
        QCOMPARE(platform::Application::sharedApplication()->applicationIconBadgeNumber(), 0);
        QCOMPARE(center->currentUserNotificationTypes(), 7);

        // One notification for 14:10 of the launch day, with no text, sound, badge or repeat.
        QList<platform::LocalNotification> pending = center->scheduledLocalNotifications();
        QCOMPARE(pending.size(), 1);
        platform::LocalNotification expected;
        expected.fireDate = QDateTime(QDate(2026, 3, 5), QTime(14, 10), Qt::LocalTime);
        QCOMPARE(pending.first().fireDate, expected.fireDate);
        QVERIFY(pending.first() == expected);

        // The splash, then after 2.0 s the home screen as the root of a new stack, bar hidden.
        platform::NavigationController *splashStack = rootStack(*first);
        QVERIFY(splashStack);
        QVERIFY(qobject_cast<SplashController *>(splashStack->topViewController()));
        QVERIFY(splashStack->isNavigationBarHidden());
        // Waiting on the loop itself (not polling), so that the hand-over is seen when it happens.
        QTimer guard;
        guard.start(10000);
        while (rootStack(*first) == splashStack && guard.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double splashMs = sinceLaunch.nsecsElapsed() / 1e6;
        QVERIFY(rootStack(*first) != splashStack);
        // Never before its 2.0 s.
        QVERIFY2(splashMs >= 2000, qPrintable(QString::number(splashMs)));
        qInfo("launch: %.1f ms on the main thread before the loop runs; the home screen after %.1f ms "
              "(the splash lasts 2000 ms)",
              launchMs, splashMs);
        platform::NavigationController *home1 = rootStack(*first);
        QCOMPARE(home1->viewControllers().size(), 1);
        QVERIFY(qobject_cast<FirstViewController *>(home1->topViewController()));
        QVERIFY(home1->isNavigationBarHidden());
        first.reset();

        // The second launch: the store is not copied again, an existing plan page stays.
        QFile store(home.documents() + "/QuranAyah.sqlite");
        const QDateTime copiedAt = QFileInfo(store).lastModified();
        defaults.setString("progress", "37");
        defaults.setString("InterstitialPlayed", "1");
        platform::startLogCapture();
        auto second = launch();
        QVERIFY(second);
        QVERIFY(platform::takeCapturedLog().filter("Error creating the database").isEmpty());
        QCOMPARE(defaults.integer("count"), 2);
        QCOMPARE(QFileInfo(store).lastModified(), copiedAt);
        QCOMPARE(defaults.string("progress"), QStringLiteral("37"));
        QCOMPARE(defaults.string("InterstitialPlayed"), QStringLiteral("0"));
        QCOMPARE(center->scheduledLocalNotifications().size(), 2);
    }

    // Whatever "count" holds, a launch raises it by one or holds it at the largest number; it
    // never wraps to the lowest.
    void launchCounter_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("after");
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("absent") << QVariant() << qint64(1);
        QTest::newRow("5") << QVariant(qint64(5)) << qint64(6);
        QTest::newRow("text 41") << QVariant("41") << qint64(42);
        QTest::newRow("largest integer") << QVariant(max) << max;
        QTest::newRow("one below the largest") << QVariant(max - 1) << max;
        QTest::newRow("text too large for a number") << QVariant(QString(40, QLatin1Char('9'))) << max;
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << max;
        QTest::newRow("lowest integer")
            << QVariant(std::numeric_limits<qint64>::min()) << std::numeric_limits<qint64>::min() + 1;
    }
    void launchCounter() {
        QFETCH(QVariant, stored);
        QFETCH(qint64, after);
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        Preferences::standard().setObject("count", stored);
        auto delegate = launch();
        QVERIFY(delegate);
        QCOMPARE(Preferences::standard().integer("count"), after);
        delegate.reset();
        // And once more: the next launch reads what this one stored.
        delegate = launch();
        QCOMPARE(Preferences::standard().integer("count"),
                 after == std::numeric_limits<qint64>::max() ? after : after + 1);
    }

    // A later launch finds its documents copy emptied: the copy is replaced, not used or left to
    // end every launch.
    void emptiedStoreIsReplaced() {
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        QVERIFY(launch());
        const QString store = home.documents() + "/QuranAyah.sqlite";
        QFile file(store);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        platform::startLogCapture();
        QVERIFY(launch());
        QCOMPARE(platform::takeCapturedLog().filter("replaced it with the application's copy").size(), 1);
        QFile shipped(platform::Paths::bundleResource("QuranAyah.sqlite"));
        QVERIFY(shipped.open(QIODevice::ReadOnly) && file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == shipped.readAll());
    }

    // A huge preference file (a million plan days, a name of 20 million characters, 10,000 saved
    // verses) is read while the splash shows: the loop keeps running, the home screen follows,
    // and the launch's count and every stored value are there.
    void hugePreferencesLoadDuringTheSplash() {
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        QVariantList days, marked;
        for (int i = 0; i < 1'000'000; ++i)
            days << QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + qint64(i) * 86'400'000LL,
                                                   QTimeZone::utc());
        for (int i = 0; i < 10'000; ++i)
            marked << QVariantMap{{"surah", QString::number(i % 114 + 1)}, {"page", "0"}, {"mName", "v"}};
        marked << QVariantMap{{"surah", "18"}, {"page", "3"}, {"mName", QString(20'000'000, QChar(0x0643))}};
        const QVariantMap stored{
            {"Alldates", days}, {"marked", marked}, {"count", qint64(9)}, {"IsAppRunningFirstTime", false}};
        QVERIFY(platform::PropertyList::write(home.documents() + "/Preferences.plist", stored));
        QVERIFY(DataManagerHey::DataManagerSharedInstance()->putDBFiles());

        // The longest the loop went without turning, from the launch to the home screen.
        QElapsedTimer sinceTick;
        qint64 longestPauseNs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, this, [&] {
            longestPauseNs = std::max(longestPauseNs, sinceTick.nsecsElapsed());
            sinceTick.start();
        });
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        auto delegate = launch();
        const double launchMs = sinceLaunch.nsecsElapsed() / 1e6;
        QVERIFY(delegate);
        sinceTick.start();
        ticker.start(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<FirstViewController *>(rootStack(*delegate)->topViewController()), 30000);
        ticker.stop();
        qInfo("launch with a %.0f MB preference file: %.1f ms on the main thread before the loop runs, "
              "then its longest pause %.1f ms until the home screen (after %lld ms)",
              QFileInfo(home.documents() + "/Preferences.plist").size() / 1048576.0, launchMs,
              longestPauseNs / 1e6, sinceLaunch.elapsed());
        Preferences &defaults = Preferences::standard();
        QCOMPARE(defaults.integer("count"), 10);
        QCOMPARE(defaults.array("Alldates").size(), 1'000'000);
        QCOMPARE(defaults.array("marked").size(), 10'001);
        QVERIFY(defaults.synchronize());
        QCOMPARE(platform::PropertyList::read(home.documents() + "/Preferences.plist").toMap().value("count"),
                 QVariant(qint64(10)));
    }

    // A pipe at the preference file's path (no one writes to it) is not waited on: it is set aside
    // with a log line, and the home screen follows the splash in its time.
    void pipeInPlaceOfThePreferences() {
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        const QString path = home.documents() + "/Preferences.plist";
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Should the read wait on the pipe after all, a moment's writer lets it end, and the test
        // with it.
        const auto release = qScopeGuard([&path] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        platform::startLogCapture();
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        auto delegate = launch();
        QVERIFY(delegate);
        // The splash's 2.0 s, and two seconds to spare for a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<FirstViewController *>(rootStack(*delegate)->topViewController()), 4000);
        qInfo("the home screen after %lld ms", sinceLaunch.elapsed());
        QCOMPARE(platform::takeCapturedLog().filter("not a regular file").size(), 1);
        QCOMPARE(Preferences::standard().integer("count"), 1);
        QVERIFY(Preferences::standard().synchronize());
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(QDir(home.documents())
                     .entryList({"Preferences.plist.unreadable-*"}, QDir::System | QDir::Files)
                     .size(),
                 1);
    }

    // The store is marked as copied only when it is in place, so a failed copy is retried.
    void failedCopyIsRetried() {
        {
            // The store of this process is opened first, from a home where the copy works.
            testsupport::TempHome ready;
            QVERIFY(DataManagerHey::DataManagerSharedInstance()->putDBFiles());
            QVERIFY(DataManagerHey::DataManagerSharedInstance()->managedObjectContext());
        }
        testsupport::TempHome home;
        QTemporaryDir emptyBundle;
        QFile::copy(platform::Paths::bundleResource("Kalevo.momd"), emptyBundle.path() + "/Kalevo.momd");
        platform::Paths::setBundleDirectory(emptyBundle.path());
        auto delegate = launch();
        QVERIFY(delegate);
        QVERIFY(!Preferences::standard().contains("IsAppRunningFirstTime"));
        platform::Paths::setBundleDirectory(QString());
        QVERIFY(DataManagerHey::DataManagerSharedInstance()->IsAppRunningFirstTime());
    }

    void pushLinks_data() {
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("opened"); // empty: nothing
        const auto aps = [](const QVariant &link) {
            return QVariantMap{{"aps", QVariantMap{{"link", link}}}};
        };
        QTest::newRow("https link") << aps("https://example.org/news?id=3")
                                    << "https://example.org/news?id=3";
        QTest::newRow("http link") << aps("http://example.org/") << "http://example.org/";
        QTest::newRow("no aps") << QVariantMap{{"other", 1}} << "";
        QTest::newRow("no link") << QVariantMap{{"aps", QVariantMap{{"alert", "hi"}}}} << "";
        QTest::newRow("a number") << aps(42) << "";
        QTest::newRow("file address") << aps("file:///etc/passwd") << "";
        QTest::newRow("script address") << aps("javascript:alert(1)") << "";
        QTest::newRow("relative address") << aps("/news") << "";
        QTest::newRow("empty payload") << QVariantMap{} << "";
        QTest::newRow("link forging a log line") << aps("javascript:x\nOpening https://evil.example/") << "";
    }
    void pushLinks() {
        QFETCH(QVariantMap, payload);
        QFETCH(QString, opened);
        testsupport::TempHome home;
        platform::LocalNotificationCenter::shared()->reload();
        platform::startLogCapture();
        auto delegate = launch(payload);
        QVERIFY(delegate);
        // Whatever the payload holds, no log line of its making starts as one of ours.
        QVERIFY(platform::takeCapturedLog().filter(QRegularExpression("^Opening https://evil")).isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(m_opened.isEmpty());
        } else {
            QCOMPARE(m_opened, QList<QUrl>{QUrl(opened)});
            QCOMPARE(m_rootWhenOpened, QStringLiteral("SplashController"));
        }
    }
};

QTEST_MAIN(LaunchTest)
#include "tst_launch.moc"
