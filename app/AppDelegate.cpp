/*
 * Runs the application's launch and answers its life-cycle and push callbacks. At launch the
 * window is built with the splash as its root, and advertising, push and notification registration
 * are started. A link in the launch payload may be opened, and storeLaunch() is put off until the
 * preference file has been read in the background. The splash later calls
 * LoadFirstViewControler(), which puts the home screen in place and then, once, pushes the screen
 * named by the start option over it. startScreenFromArguments() checks that name before launch,
 * and makeStartScreen() builds the screen.
 */
#include "app/AppDelegate.h"

#include "app/FirstViewController.h"
#include "app/SplashController.h"
#include "menus/ListViewController.h"
#include "menus/ViewController.h"
#include "menus/aboutuscontroller.h"
#include "plan/scheduleviewcontroller.h"
#include "platform/Clock.h"
#include "platform/Config.h"
#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Locale.h"
#include "platform/Log.h"
#include "platform/Look.h"
#include "platform/Preferences.h"
#include "platform/Services.h"
#include "platform/ViewController.h"
#include "readers/hizbcontroller.h"
#include "readers/juzzcontroller.h"
#include "store/DataManagerHey.h"

#include <QColor>

#include <limits>
#include <utility>

namespace {
constexpr int kNotificationTypes = 7; // badge 1, sound 2, alert 4
}

AppDelegate::AppDelegate(QObject *parent) : QObject(parent) {}

// The delegate owns the window. It is made only in application_didFinishLaunchingWithOptions, so
// before that m_window is null and this delete does nothing.
AppDelegate::~AppDelegate() {
    delete m_window;
}

// Null when the running application's delegate is not an AppDelegate, because dynamic_cast yields
// null on a failed pointer cast; the splash checks for this before using it.
AppDelegate *AppDelegate::shared() {
    return dynamic_cast<AppDelegate *>(platform::Application::sharedApplication()->delegate());
}

bool AppDelegate::application_didFinishLaunchingWithOptions(const platform::LaunchOptions &options) {
    // The preference file can be large: it is read on a worker while the splash shows, and what
    // the launch stores waits for it (see storeLaunch()).
    platform::Preferences::openStandardInBackground();

    platform::look::applyApplicationLook();
    // Made before LoadSplashViewControler() below, which sets its root; both Load…Controler
    // methods dereference m_window.
    m_window = new platform::Window;
    m_window->makeKeyAndVisible();

    platform::CrashReporter::start();

    // Parented to the delegate (see createAndLoadInterstitial), so it lives as long as the
    // delegate does and is what interstitial() returns.
    m_interstitial = createAndLoadInterstitial();

    platform::PushClient::shared()->setApplicationId_clientKey(
        platform::Config::string(QStringLiteral("PushApplicationId")),
        platform::Config::string(QStringLiteral("PushClientKey")));

    platform::AudioSession::setCategoryPlayback();

    LoadSplashViewControler();

    platform::Application *application = platform::Application::sharedApplication();
    application->setApplicationIconBadgeNumber(0);

    // Newer platforms take a settings registration followed by a separate remote registration;
    // older ones take the type mask in one call. Both branches pass the same mask.
    if (application->respondsToRegisterUserNotificationSettings()) {
        application->registerUserNotificationSettings(kNotificationTypes);
        application->registerForRemoteNotifications();
    } else {
        application->registerForRemoteNotificationTypes(kNotificationTypes);
    }

    // The payload the launch came from. It is empty when there was none, and openLaunchLink()
    // treats that as nothing to do.
    openLaunchLink(options.remoteNotification);

    platform::AudioSession::setCategoryPlayback();

    scheduleLaunchNotification();

    // Before anything else reads the preferences, and before the splash hands over.
    platform::Preferences::standard().whenLoaded(this, [this] { storeLaunch(); });
    return true;
}

// Runs from the whenLoaded callback, so every read here sees the stored file. The order matters:
// the first-launch copy comes before the damage check, so a fresh copy is checked too, and the
// surah names are read last, from the store as it stands after any replacement.
void AppDelegate::storeLaunch() {
    platform::Preferences &defaults = platform::Preferences::standard();
    DataManagerHey *dataManager = DataManagerHey::DataManagerSharedInstance();

    // Held at the largest number rather than wrapping to the lowest (a stored value can be
    // anything, infinity and over-long text included: integer() reads those as the largest).
    const qint64 launches = defaults.integer(QStringLiteral("count"));
    // For example, a stored count of 41 becomes 42, and a count already at the qint64 maximum
    // stays there.
    defaults.setInteger(QStringLiteral("count"),
                        launches < std::numeric_limits<qint64>::max() ? launches + 1 : launches);

    if (dataManager->IsAppRunningFirstTime()) {
        // Marked done only once the store is really in place, so a failed copy is tried again
        // at the next launch.
        if (dataManager->putDBFiles()) {
            defaults.setBool(QStringLiteral("IsAppRunningFirstTime"), false);
            defaults.saveSoon();
        }
    }

    // A copy that was damaged since (cut short, emptied, corrupted inside) would otherwise end
    // every launch or serve whatever it holds; the first launch's copy is checked the same way.
    dataManager->replaceDamagedStore();

    // Set only when absent, so progress kept from earlier launches survives; a first launch starts
    // at "1".
    if (!defaults.contains(QStringLiteral("progress")))
        defaults.setString(QStringLiteral("progress"), QStringLiteral("1"));
    // Reset to "0" on every launch, whatever the last run left.
    defaults.setString(QStringLiteral("InterstitialPlayed"), QStringLiteral("0"));

    // Read after replaceDamagedStore() so the names come from the store that is in use.
    dataManager->surahNamesArray = dataManager->getAyahNames();
}

QUrl AppDelegate::linkFromPayload(const QVariantMap &payload) {
    const QVariant link = payload.value(QStringLiteral("aps")).toMap().value(QStringLiteral("link"));
    // A missing "aps" or "link" yields an invalid QVariant, whose type is not QString, so this one
    // check also covers absence. Numbers or lists under "link" are refused rather than converted
    // to text.
    if (link.typeId() != QMetaType::QString)
        return {};
    const QUrl url(link.toString().trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

void AppDelegate::openLaunchLink(const QVariantMap &payload) {
    if (payload.isEmpty())
        return;
    const QVariantMap aps = payload.value(QStringLiteral("aps")).toMap();
    // Checked here as well as in linkFromPayload() so that a payload with no link at all returns
    // silently instead of being logged as a refused link.
    if (!aps.contains(QStringLiteral("link")))
        return;
    const QUrl url = linkFromPayload(payload);
    if (url.isEmpty()) {
        // Only web addresses are opened from a push; anything else could start another program.
        platform::log(QStringLiteral("Ignoring a push link that is not an http or https address: %1")
                          .arg(platform::logValue(aps.value(QStringLiteral("link")).toString())));
        return;
    }
    platform::Application::sharedApplication()->openURL(url);
}

// Today is split into the current calendar's year, month and day and joined back with the time
// 14:10. The round trip through the same calendar gives today's date at that local time. Only the
// fire date is set on the notification.
void AppDelegate::scheduleLaunchNotification() {
    const QCalendar calendar = platform::Locale::currentCalendar();
    const QDateTime now = platform::Clock::now().toLocalTime();
    const QCalendar::YearMonthDay today = calendar.partsFromDate(now.date());
    platform::LocalNotification notification;
    notification.fireDate =
        QDateTime(calendar.dateFromParts(today.year, today.month, today.day), QTime(14, 10), Qt::LocalTime);
    platform::LocalNotificationCenter::shared()->scheduleLocalNotification(notification);
}

// Replaces whatever root the window had. The bar is hidden so the splash fills the window.
void AppDelegate::LoadSplashViewControler() {
    auto *navigation = new platform::NavigationController(new SplashController);
    m_window->setRootViewController(navigation);
    navigation->setNavigationBarHidden(true);
    m_window->setBackgroundColor(Qt::red);
}

// Set up the same way as the splash, with the home screen as the new root in place of the splash's
// stack.
void AppDelegate::LoadFirstViewControler() {
    auto *navigation = new platform::NavigationController(new FirstViewController);
    m_window->setRootViewController(navigation);
    navigation->setNavigationBarHidden(true);
    m_window->setBackgroundColor(Qt::red);

    // Stops here when no start option was given, and on any later call, because the name is
    // cleared below.
    if (m_startScreen.isEmpty())
        return;
    // Once, after the home screen is shown: it stays below, and back returns to it.
    const QString name = std::exchange(m_startScreen, QString());
    QPointer<platform::NavigationController> stack(navigation);
    // The zero delay puts the push off to the event loop, after the home screen has become the
    // root.
    platform::performAfter(navigation, 0, [stack, name] {
        // An unknown name gives null and nothing is pushed.
        if (platform::ViewController *screen = makeStartScreen(name)) {
            platform::log(QStringLiteral("Start option: opening %1").arg(name));
            stack->pushViewController(screen, true);
        }
    });
}

// ---- start option

namespace {
const QString kOpenFlag = QStringLiteral("--open");
}

// Names appear in error messages in this order. Each one needs a matching branch in
// makeStartScreen(), or it would pass the check and open nothing.
QStringList AppDelegate::startScreenNames() {
    return {QStringLiteral("surah-index"), QStringLiteral("juz-index"), QStringLiteral("hizb-index"),
            QStringLiteral("schedule"),    QStringLiteral("about"),     QStringLiteral("app-list")};
}

// Both pointers must be non-null. *name is written only on success and is empty when the option
// never appears; *error is written only on failure.
bool AppDelegate::startScreenFromArguments(const QStringList &arguments, QString *name, QString *error) {
    QString found;
    bool given = false;
    // The first argument is the program.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString value;
        if (argument == kOpenFlag) {
            // The next argument becomes the value unless there is none or it starts with "--", so
            // "--open --x" fails here instead of looking for a screen called "--x".
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("%1 needs a screen name: %2")
                             .arg(kOpenFlag, startScreenNames().join(", "));
                return false;
            }
            value = arguments.at(++i);
        } else if (argument.startsWith(kOpenFlag + QLatin1Char('='))) {
            value = argument.mid(kOpenFlag.size() + 1);
        } else {
            // Any other argument is passed over, whatever it is.
            continue;
        }
        // A repeat is refused even when both copies name the same screen.
        if (given) {
            *error = QStringLiteral("%1 is given more than once").arg(kOpenFlag);
            return false;
        }
        // Matching is exact and case-sensitive.
        if (!startScreenNames().contains(value)) {
            *error = QStringLiteral("%1: unknown screen \"%2\"; known: %3")
                         .arg(kOpenFlag, platform::logValue(value, 60), startScreenNames().join(", "));
            return false;
        }
        given = true;
        found = value;
    }
    *name = found;
    return true;
}

// Returns a newly allocated screen for the caller to take, or null for any name outside
// startScreenNames().
platform::ViewController *AppDelegate::makeStartScreen(const QString &name) {
    if (name == QLatin1String("surah-index"))
        return new ViewController;
    if (name == QLatin1String("juz-index"))
        return new juzzcontroller;
    if (name == QLatin1String("hizb-index"))
        return new hizbcontroller;
    if (name == QLatin1String("schedule"))
        return new scheduleviewcontroller;
    if (name == QLatin1String("about"))
        return new aboutuscontroller;
    if (name == QLatin1String("app-list"))
        return new ListViewController;
    return nullptr;
}

// ---- life cycle and push

void AppDelegate::applicationDidEnterBackground() {
    // A process in the background may be ended without a word.
    platform::Preferences::saveStandardSoon();
    platform::Application *application = platform::Application::sharedApplication();
    application->beginBackgroundTask();
    application->beginReceivingRemoteControlEvents();
}

void AppDelegate::applicationWillEnterForeground() {
    platform::log(QStringLiteral("applicationWillEnterForeground"));
    // The badge is cleared on each return to the foreground and on each activation, as it is at
    // launch.
    platform::Application::sharedApplication()->setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationDidBecomeActive() {
    platform::log(QStringLiteral("applicationDidBecomeActive"));
    platform::Application::sharedApplication()->setApplicationIconBadgeNumber(0);
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) {
    platform::PushClient *push = platform::PushClient::shared();
    // Every device is subscribed to the single "global" channel, and the registration is saved
    // without waiting for the result.
    push->setDeviceToken(token);
    push->setChannels({QStringLiteral("global")});
    push->saveInBackground();
}

void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(const QString &error) {
    platform::log(QStringLiteral("Failed to get token, error: %1").arg(platform::logValue(error)));
}

void AppDelegate::application_didReceiveRemoteNotification(const QVariantMap &payload) {
    platform::PushClient::shared()->handlePush(payload);
}

// ---- advertising

platform::AdInterstitial *AppDelegate::createAndLoadInterstitial() {
    // Parented to the delegate, so Qt deletes it along with the delegate.
    auto *interstitial = new platform::AdInterstitial(
        QStringLiteral("primary"), platform::Config::string(QStringLiteral("AdPrimaryUnitId")), this);
    interstitial->load();
    return interstitial;
}

void AppDelegate::showPrimaryInterstitial() {}

void AppDelegate::showSecondaryInterstitial() {
    // Each call replaces the previous secondary ad. The old one is deleted later from the event
    // loop, and because m_secondInterstitial is a QPointer, it reads null once that object is
    // gone.
    if (m_secondInterstitial)
        m_secondInterstitial->deleteLater();
    m_secondInterstitial = new platform::AdInterstitial(
        QStringLiteral("secondary"), platform::Config::string(QStringLiteral("AdSecondaryPlacementId")),
        this);
    // A plain copy for the lambda: reading the member through this would give whichever ad is
    // newest, not the one whose signal fired.
    platform::AdInterstitial *ad = m_secondInterstitial;
    connect(ad, &platform::AdInterstitial::didLoad, this, [this, ad] {
        platform::log(QStringLiteral("Ad is loaded and ready to be displayed"));
        // Presents from whichever screen is the root when the load finishes, the splash or the
        // home screen.
        if (m_window)
            ad->presentFromRootViewController(m_window->rootViewController());
    });
    connect(ad, &platform::AdInterstitial::didFailToLoad, this,
            [](const QString &) { platform::log(QStringLiteral("Ad failed to load")); });
    ad->load();
}
