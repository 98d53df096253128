#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

namespace platform {

struct LocalNotification {
    enum class Repeat { None, Day };

    QDateTime fireDate;
    QString timeZone; // IANA id; empty: the fire date is an absolute moment
    Repeat repeatInterval = Repeat::None;
    QString alertBody;
    int applicationIconBadgeNumber = 0;
    QString soundName; // "default" for the default sound; empty for none

    bool operator==(const LocalNotification &) const = default;
};

// Local notifications: cancel all, register the types the user allows (badge 1, sound 2,
// alert 4), schedule. Pending notifications are kept in the documents folder across launches,
// fire while the application runs (to the application delegate) and are shown through the
// desktop notification service over D-Bus when a session bus exists.
class LocalNotificationCenter : public QObject {
    Q_OBJECT
public:
    static LocalNotificationCenter *shared();

    void cancelAllLocalNotifications();
    void scheduleLocalNotification(const LocalNotification &notification);
    QList<LocalNotification> scheduledLocalNotifications() const;

    void registerUserNotificationSettings(int types);
    int currentUserNotificationTypes() const;

    // Rereads the pending list (after the documents folder moved, in tests).
    void reload();
    // The next moment a pending notification fires, invalid when none.
    QDateTime nextFireDate() const;
    // Fires everything due at now (called by the timer; tests call it with a fixed clock).
    void fireDue();

signals:
    void fired(const platform::LocalNotification &notification);

private:
    explicit LocalNotificationCenter(QObject *parent = nullptr);
    void save() const;
    void rearm();
    void moveAside(const QString &path, const QString &why);

    QList<LocalNotification> m_pending;
    int m_types = 0;
    QTimer *m_timer;
    bool m_writeBlocked = false; // the file could be neither read nor moved aside: it is not overwritten
};

} // namespace platform
