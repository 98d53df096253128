/*
 * Connects Qt's application object to an ApplicationDelegate. main builds the QApplication, parses
 * launch options, creates the delegate and calls its launch callback, then connects the
 * state-change and quit signals, replays the current state, runs the loop, and finally clears and
 * deletes the delegate. deliverState turns Qt state transitions into the delegate's resign,
 * background, foreground and active callbacks by comparing them with the stored previous state, so
 * a repeated state produces nothing. Remote-notification registration always ends in a queued
 * failure callback.
 */
#include "platform/Application.h"

#include "platform/HttpClient.h"
#include "platform/LocalNotificationCenter.h"
#include "platform/Log.h"
#include "platform/Services.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace platform {

namespace {

bool inBackground(Qt::ApplicationState state) {
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

const QString kPushPayloadFlag = QStringLiteral("--push-payload");

} // namespace

Application::Application(QObject *parent) : QObject(parent) {}

// A function-local static, built on the first call and kept until the process exits.
Application *Application::sharedApplication() {
    static Application instance;
    return &instance;
}

// badgeChanged is emitted even when the number is unchanged.
void Application::setApplicationIconBadgeNumber(int number) {
    m_badge = number;
    emit badgeChanged(number);
}

void Application::registerUserNotificationSettings(int types) {
    LocalNotificationCenter::shared()->registerUserNotificationSettings(types);
}

void Application::registerForRemoteNotifications() {
    // There is no push service a desktop process could get a device token from; the answer
    // still comes later, the way the delegate expects it.
    const QString error = PushClient::shared()->isEnabled()
                              ? QStringLiteral("no push notification service is reachable")
                              : QStringLiteral("push notifications are not configured");
    // The zero-delay timer defers the answer until the event loop runs, so it arrives after this
    // call returns; if the delegate has been cleared by then, the answer is dropped.
    QTimer::singleShot(0, this, [this, error] {
        if (m_delegate)
            m_delegate->application_didFailToRegisterForRemoteNotificationsWithError(error);
    });
}

void Application::registerForRemoteNotificationTypes(int types) {
    registerUserNotificationSettings(types);
    registerForRemoteNotifications();
}

// Only counts the requests: the first call returns 1 and the second returns 2, and nothing ever
// decrements the count.
int Application::beginBackgroundTask() {
    return ++m_backgroundTasks;
}

bool Application::openURL(const QUrl &url) {
    return UrlOpener::open(url);
}

// Accepts both "--push-payload JSON" and "--push-payload=JSON". Every occurrence is parsed, and a
// later valid payload replaces an earlier one. Bad ones are logged and skipped, which leaves any
// earlier result in place.
LaunchOptions Application::launchOptionsFromArguments(const QStringList &arguments) {
    LaunchOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QString json;
        if (argument == kPushPayloadFlag) {
            if (i + 1 >= arguments.size()) {
                log(QStringLiteral("Ignoring %1: no payload follows it").arg(kPushPayloadFlag));
                continue;
            }
            // The pre-increment consumes the value, so the loop does not look at it again as an
            // argument.
            json = arguments.at(++i);
        } else if (argument.startsWith(kPushPayloadFlag + QLatin1Char('='))) {
            json = argument.mid(kPushPayloadFlag.size() + 1);
        } else {
            continue;
        }

        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            log(QStringLiteral("Ignoring %1: invalid JSON at offset %2 (%3)")
                    .arg(kPushPayloadFlag)
                    .arg(error.offset)
                    .arg(error.errorString()));
            continue;
        }
        // Valid JSON that is not an object, such as an array, is rejected here.
        if (!document.isObject()) {
            log(QStringLiteral("Ignoring %1: the payload is not a JSON object").arg(kPushPayloadFlag));
            continue;
        }
        options.remoteNotification = document.object().toVariantMap();
    }
    return options;
}

int Application::main(int argc, char **argv, const std::function<ApplicationDelegate *()> &makeDelegate) {
    // Set before QApplication is built and before anything asks for standard paths, which include
    // the application name; Config's INI location is one of them.
    QCoreApplication::setApplicationName(QStringLiteral("quran"));
    QApplication qtApplication(argc, argv);

    Application *application = sharedApplication();
    const LaunchOptions options = launchOptionsFromArguments(QCoreApplication::arguments());

    // With no factory, no delegate exists; the loop still runs, and every callback is skipped.
    ApplicationDelegate *delegate = makeDelegate ? makeDelegate() : nullptr;
    application->setDelegate(delegate);
    if (delegate)
        delegate->application_didFinishLaunchingWithOptions(options);

    QObject::connect(&qtApplication, &QGuiApplication::applicationStateChanged, application,
                     &Application::deliverState);
    QObject::connect(&qtApplication, &QCoreApplication::aboutToQuit, application, [application] {
        if (ApplicationDelegate *current = application->delegate())
            current->applicationWillTerminate();
    });
    // The state may have changed while the delegate was launching.
    application->deliverState(QGuiApplication::applicationState());

    const int result = QApplication::exec();

    // Cleared before deletion, so a timer or state change that arrives later finds no delegate
    // instead of a deleted one.
    application->setDelegate(nullptr);
    delete delegate;
    return result;
}

// m_state starts as Inactive. For example, Active to Hidden gives willResignActive then
// didEnterBackground, and Hidden to Active gives willEnterForeground then didBecomeActive.
void Application::deliverState(Qt::ApplicationState state) {
    const Qt::ApplicationState previous = m_state;
    if (state == previous)
        return;
    // The state is recorded even without a delegate, so the next transition is judged from it.
    m_state = state;
    ApplicationDelegate *delegate = m_delegate;
    if (!delegate)
        return;

    switch (state) {
    case Qt::ApplicationActive:
        if (inBackground(previous))
            delegate->applicationWillEnterForeground();
        delegate->applicationDidBecomeActive();
        break;
    case Qt::ApplicationInactive:
        // Inactive is the way between active and background, in either direction.
        if (previous == Qt::ApplicationActive)
            delegate->applicationWillResignActive();
        else if (inBackground(previous))
            delegate->applicationWillEnterForeground();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // For example, Hidden to Suspended produces no callbacks.
        if (inBackground(previous))
            break; // hidden and suspended are both the background
        if (previous == Qt::ApplicationActive)
            delegate->applicationWillResignActive();
        delegate->applicationDidEnterBackground();
        break;
    }
}

// A null fn is ignored and a negative delay becomes 0. With a context, the call is dropped if that
// object is destroyed first.
void performAfter(QObject *context, int ms, std::function<void()> fn) {
    if (!fn)
        return;
    ms = qMax(0, ms);
    if (context)
        QTimer::singleShot(ms, context, std::move(fn));
    else
        QTimer::singleShot(ms, std::move(fn));
}

} // namespace platform
