#pragma once

#include "platform/Application.h"

#include <QObject>
#include <QPointer>

namespace platform {
class AdInterstitial;
class ViewController;
class Window;
} // namespace platform

// The application delegate: the launch, the push and life-cycle callbacks, the root of the one
// navigation stack, and the glue to the two advertising networks.
class AppDelegate : public QObject, public platform::ApplicationDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application, for screens that ask it for advertisements.
    static AppDelegate *shared();

    bool application_didFinishLaunchingWithOptions(const platform::LaunchOptions &options) override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(const QString &error) override;
    void application_didReceiveRemoteNotification(const QVariantMap &payload) override;

    void LoadSplashViewControler();
    void LoadFirstViewControler();

    platform::AdInterstitial *createAndLoadInterstitial();
    void showPrimaryInterstitial();
    void showSecondaryInterstitial();

    // The start option "--open NAME": a screen that no other screen opens yet, pushed over the
    // home screen once the launch has shown it.
    static QStringList startScreenNames();
    // NAME from "--open NAME" or "--open=NAME"; empty when the option is absent. False, saying
    // why, when NAME is missing or is not one of startScreenNames().
    static bool startScreenFromArguments(const QStringList &arguments, QString *name, QString *error);
    static platform::ViewController *makeStartScreen(const QString &name);
    void setStartScreen(const QString &name) { m_startScreen = name; }

    platform::Window *window() const { return m_window; }
    platform::AdInterstitial *interstitial() const { return m_interstitial; }

    // The address a launch payload asks to open: "aps" / "link" when it is text holding an
    // absolute http or https address; an empty URL otherwise.
    static QUrl linkFromPayload(const QVariantMap &payload);

private:
    // What the launch reads and stores, once the preferences are read.
    void storeLaunch();
    void openLaunchLink(const QVariantMap &payload);
    void scheduleLaunchNotification();

    platform::Window *m_window = nullptr;
    platform::AdInterstitial *m_interstitial = nullptr;
    QPointer<platform::AdInterstitial> m_secondInterstitial;
    QString m_startScreen;
};
