#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace platform {

class ViewController;
struct LocalNotification;

// What a launch was handed: a push payload (the command line's --push-payload JSON).
struct LaunchOptions {
    QVariantMap remoteNotification; // empty when the launch was not from a push
};

// The application delegate's callbacks. Qt's application state stands in for the phone's
// life-cycle: active, inactive (will resign active) and hidden/suspended (entered background).
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool application_didFinishLaunchingWithOptions(const LaunchOptions &options) = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    virtual void applicationDidReceiveMemoryWarning() {}
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &) {}
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(const QString &) {}
    virtual void application_didReceiveRemoteNotification(const QVariantMap &) {}
    virtual void application_didReceiveLocalNotification(const LocalNotification &) {}
};

// The shared application: its delegate, the icon badge, notification registration and
// remote-control events. One per process.
class Application : public QObject {
    Q_OBJECT
public:
    static Application *sharedApplication();

    ApplicationDelegate *delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate *delegate) { m_delegate = delegate; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    // Notification types: badge 1, sound 2, alert 4.
    bool respondsToRegisterUserNotificationSettings() const { return true; }
    void registerUserNotificationSettings(int types); // hands them to LocalNotificationCenter
    void registerForRemoteNotifications();            // asks PushClient for a device token
    void registerForRemoteNotificationTypes(int types);

    void beginReceivingRemoteControlEvents() { m_remoteControl = true; }
    bool isReceivingRemoteControlEvents() const { return m_remoteControl; }
    // Background running time: nothing stops a desktop process, so this only records the ask.
    int beginBackgroundTask();

    bool openURL(const QUrl &url); // through UrlOpener

    // Parses the command line (--push-payload JSON), creates the delegate, calls its launch,
    // wires the state callbacks and runs the loop; returns the loop's result.
    static int main(int argc, char **argv, const std::function<ApplicationDelegate *()> &makeDelegate);
    static LaunchOptions launchOptionsFromArguments(const QStringList &arguments);

    // Delivers Qt's application-state changes to the delegate (also used by tests).
    void deliverState(Qt::ApplicationState state);

signals:
    void badgeChanged(int number);

private:
    explicit Application(QObject *parent = nullptr);

    ApplicationDelegate *m_delegate = nullptr;
    int m_badge = 0;
    bool m_remoteControl = false;
    int m_backgroundTasks = 0;
    Qt::ApplicationState m_state = Qt::ApplicationInactive;
};

// Runs fn on the main loop after ms milliseconds, unless context is gone by then.
void performAfter(QObject *context, int ms, std::function<void()> fn);

} // namespace platform
