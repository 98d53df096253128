#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {

class ViewController;

// The audio session: playback category. Nothing to set on a desktop; kept so that screens say
// what they need.
class AudioSession {
public:
    static bool setCategoryPlayback(QString *error = nullptr);
};

// The push backend client. Off unless the identifiers are configured ("PushApplicationId",
// "PushClientKey"); says so in the log once. No push service is reachable here.
class PushClient : public QObject {
    Q_OBJECT
public:
    static PushClient *shared();
    void setApplicationId_clientKey(const QString &applicationId, const QString &clientKey);
    bool isEnabled() const;

    // The current installation: device token, channels, saved in the background.
    void setDeviceToken(const QByteArray &token);
    void setChannels(const QStringList &channels);
    QStringList channels() const { return m_channels; }
    void saveInBackground();

    void handlePush(const QVariantMap &payload);

private:
    explicit PushClient(QObject *parent = nullptr);
    QString m_applicationId;
    bool m_configured = false;
    bool m_offLogged = false; // "off" is said once, not at every launch step that asks
    QByteArray m_token;
    QStringList m_channels;
};

// The crash reporter: on a fatal signal writes a report (signal, backtrace) into the
// documents folder, then lets the process end as it would have.
class CrashReporter {
public:
    static void start();
    static QString reportsDirectory();
};

// An advertising network's interstitial. No advertising network can be reached here, so a
// load ends in failure ("no advertising network is reachable"), which is what the screens
// must cope with anyway. Without a configured unit identifier the load fails at once.
class AdInterstitial : public QObject {
    Q_OBJECT
public:
    AdInterstitial(const QString &network, const QString &unitIdentifier, QObject *parent = nullptr);
    void load();
    bool isReady() const { return m_ready; }
    void presentFromRootViewController(ViewController *root);
    QString unitIdentifier() const { return m_unit; }

signals:
    void didLoad();
    void didFailToLoad(const QString &error);

private:
    QString m_network;
    QString m_unit;
    bool m_ready = false;
};

} // namespace platform
