#include "platform/LocalNotificationCenter.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

const char kFileName[] = "LocalNotifications.plist";

// Numbers from the file are 64-bit: held at the ends of int's range rather than cut to their
// low 32 bits.
int clampedInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
const char kWallClockFormat[] = "yyyy-MM-ddTHH:mm:ss.zzz";
// The timer never waits longer than this, so that a clock moved by the user or a sleeping
// machine delays a notification by at most this much.
const qint64 kLongestWaitMs = 15 * 60 * 1000;

QString listPath() {
    return Paths::documentsDirectory() + QLatin1Char('/') + QLatin1String(kFileName);
}

// The zone a notification keeps its wall-clock time in, invalid when it fires at an absolute moment.
QTimeZone zoneOf(const LocalNotification &notification) {
    return notification.timeZone.isEmpty() ? QTimeZone() : QTimeZone(notification.timeZone.toUtf8());
}

// The moment a wall clock shows that date and time, in the zone (the machine's when invalid).
// A time skipped by a clock change is taken with the offset in force before it, which lands
// just after the change.
QDateTime atWallClock(QDate date, QTime time, const QTimeZone &zone) {
    QDateTime moment = zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time, Qt::LocalTime);
    if (moment.isValid())
        return moment;
    const QDateTime asUtc(date, time, Qt::UTC);
    const QDateTime before = asUtc.addDays(-1);
    const int offset = zone.isValid() ? zone.offsetFromUtc(before) : before.toLocalTime().offsetFromUtc();
    moment = asUtc.addSecs(-offset);
    return zone.isValid() ? moment.toTimeZone(zone) : moment.toLocalTime();
}

// A notification kept in a zone fires when the zone's clocks show the date and time written in
// its fire date, whatever zone that date was written in.
LocalNotification inItsZone(LocalNotification notification) {
    const QTimeZone zone = zoneOf(notification);
    if (zone.isValid())
        notification.fireDate = atWallClock(notification.fireDate.date(), notification.fireDate.time(), zone);
    return notification;
}

// The next firing of a daily notification after now: whole calendar days later, at the same
// time of day on the wall clock of its zone (or of the machine).
QDateTime nextDay(const LocalNotification &notification, const QDateTime &now) {
    const QTimeZone zone = zoneOf(notification);
    const QDateTime wall =
        zone.isValid() ? notification.fireDate.toTimeZone(zone) : notification.fireDate.toLocalTime();
    const QDate today = (zone.isValid() ? now.toTimeZone(zone) : now.toLocalTime()).date();
    qint64 days = std::max<qint64>(1, wall.date().daysTo(today));
    QDateTime next = atWallClock(wall.date().addDays(days), wall.time(), zone);
    while (next <= now)
        next = atWallClock(wall.date().addDays(++days), wall.time(), zone);
    return next;
}

QVariantMap toEntry(const LocalNotification &notification) {
    QVariantMap entry;
    entry.insert(QStringLiteral("fireDate"), notification.fireDate);
    if (!notification.timeZone.isEmpty()) {
        entry.insert(QStringLiteral("timeZone"), notification.timeZone);
        // The zone's rules may change before it fires (a new tz database): the wall clock is
        // what the user asked for, so that is what is kept.
        const QTimeZone zone = zoneOf(notification);
        if (zone.isValid())
            entry.insert(QStringLiteral("wallClock"),
                         notification.fireDate.toTimeZone(zone).toString(QLatin1String(kWallClockFormat)));
    }
    entry.insert(QStringLiteral("repeat"), notification.repeatInterval == LocalNotification::Repeat::Day
                                               ? QStringLiteral("day")
                                               : QStringLiteral("none"));
    entry.insert(QStringLiteral("alertBody"), notification.alertBody);
    entry.insert(QStringLiteral("applicationIconBadgeNumber"),
                 qint64(notification.applicationIconBadgeNumber));
    entry.insert(QStringLiteral("soundName"), notification.soundName);
    return entry;
}

bool fromEntry(const QVariant &value, LocalNotification &notification, QString *why) {
    if (value.typeId() != QMetaType::QVariantMap) {
        *why = QStringLiteral("an entry is not a dictionary");
        return false;
    }
    const QVariantMap entry = value.toMap();
    const auto text = [&](const char *key, QString &out) {
        const QVariant field = entry.value(QLatin1String(key));
        if (!field.isValid())
            return true;
        if (field.typeId() != QMetaType::QString) {
            *why = QStringLiteral("the entry's %1 is not a text").arg(QLatin1String(key));
            return false;
        }
        out = field.toString();
        return true;
    };
    const QVariant fireDate = entry.value(QStringLiteral("fireDate"));
    if (fireDate.typeId() != QMetaType::QDateTime || !fireDate.toDateTime().isValid()) {
        *why = QStringLiteral("an entry has no fire date");
        return false;
    }
    notification.fireDate = fireDate.toDateTime().toLocalTime();
    QString repeat, wallClock;
    if (!text("timeZone", notification.timeZone) || !text("wallClock", wallClock) ||
        !text("repeat", repeat) || !text("alertBody", notification.alertBody) ||
        !text("soundName", notification.soundName))
        return false;
    if (repeat == QLatin1String("day"))
        notification.repeatInterval = LocalNotification::Repeat::Day;
    else if (repeat.isEmpty() || repeat == QLatin1String("none"))
        notification.repeatInterval = LocalNotification::Repeat::None;
    else {
        *why = QStringLiteral("an entry repeats every \"%1\"").arg(repeat);
        return false;
    }
    const QVariant badge = entry.value(QStringLiteral("applicationIconBadgeNumber"));
    if (badge.isValid() && badge.typeId() != QMetaType::LongLong) {
        *why = QStringLiteral("an entry's badge number is not an integer");
        return false;
    }
    notification.applicationIconBadgeNumber = clampedInt(badge.toLongLong());
    const QTimeZone zone = zoneOf(notification);
    if (zone.isValid() && !wallClock.isEmpty()) {
        const QDateTime wall = QDateTime::fromString(wallClock, QLatin1String(kWallClockFormat));
        if (!wall.isValid()) {
            *why = QStringLiteral("an entry's wall-clock time \"%1\" cannot be read").arg(wallClock);
            return false;
        }
        notification.fireDate = atWallClock(wall.date(), wall.time(), zone);
    }
    return true;
}

void deliverToDelegate(const LocalNotification &notification) {
    if (ApplicationDelegate *delegate = Application::sharedApplication()->delegate())
        delegate->application_didReceiveLocalNotification(notification);
}

// Shown by the desktop's notification service when the session has one; nothing waits for or
// reads its answer, since a missing or failing service only means the banner is not seen.
void showOnDesktop(const LocalNotification &notification) {
    if (notification.alertBody.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    if (notification.soundName.isEmpty())
        hints.insert(QStringLiteral("suppress-sound"), true);
    call << QStringLiteral("Quran") << uint(0) << QString() << QStringLiteral("Quran")
         << notification.alertBody << QStringList() << hints << int(-1);
    bus.asyncCall(call);
}

} // namespace

LocalNotificationCenter *LocalNotificationCenter::shared() {
    // Lives until the process ends: notifications may fire as late as the last loop turn.
    static LocalNotificationCenter *center = new LocalNotificationCenter();
    return center;
}

LocalNotificationCenter::LocalNotificationCenter(QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LocalNotificationCenter::fireDue);
    reload();
}

void LocalNotificationCenter::cancelAllLocalNotifications() {
    m_pending.clear();
    save();
    rearm();
}

void LocalNotificationCenter::scheduleLocalNotification(const LocalNotification &notification) {
    if (!notification.fireDate.isValid()) {
        log(QStringLiteral("Local notification \"%1\" not scheduled: it has no fire date")
                .arg(notification.alertBody));
        return;
    }
    if (!notification.timeZone.isEmpty() && !zoneOf(notification).isValid())
        log(QStringLiteral("Local notification \"%1\": unknown time zone %2, it fires at the moment given")
                .arg(notification.alertBody, notification.timeZone));
    const LocalNotification kept = inItsZone(notification);
    m_pending.append(kept);
    save();
    rearm();
}

QList<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const {
    return m_pending;
}

void LocalNotificationCenter::registerUserNotificationSettings(int types) {
    m_types = types;
    save();
}

int LocalNotificationCenter::currentUserNotificationTypes() const {
    return m_types;
}

void LocalNotificationCenter::reload() {
    m_pending.clear();
    m_types = 0;
    m_writeBlocked = false;
    const QString path = listPath();
    if (QFileInfo::exists(path)) {
        QString why;
        QVariant root;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            root = PropertyList::fromData(file.readAll(), &why);
        else
            why = file.errorString();
        file.close();
        QList<LocalNotification> pending;
        bool readable = root.typeId() == QMetaType::QVariantMap;
        if (root.isValid() && !readable)
            why = QStringLiteral("its root is not a dictionary");
        const QVariantMap map = root.toMap();
        const QVariant types = map.value(QStringLiteral("types"));
        const QVariant list = map.value(QStringLiteral("notifications"));
        if (readable && ((types.isValid() && types.typeId() != QMetaType::LongLong) ||
                         (list.isValid() && list.typeId() != QMetaType::QVariantList))) {
            readable = false;
            why = QStringLiteral("its types or its list have the wrong kind of value");
        }
        for (const QVariant &entry : list.toList()) {
            LocalNotification notification;
            if (!readable || !fromEntry(entry, notification, &why)) {
                readable = false;
                break;
            }
            pending.append(notification);
        }
        if (readable) {
            m_pending = pending;
            m_types = clampedInt(types.toLongLong());
        } else {
            moveAside(path, why);
        }
    }
    rearm();
}

void LocalNotificationCenter::moveAside(const QString &path, const QString &why) {
    // Whatever is in the file may still matter to someone: it is kept under another name and
    // the list starts empty.
    QString target;
    QString error;
    if (keepAside(path, &target, &error)) {
        log(QStringLiteral("Local notifications: %1 could not be read (%2); moved it to %3 and started with "
                           "no pending notifications")
                .arg(path, why, target));
        return;
    }
    m_writeBlocked = true;
    log(QStringLiteral(
            "Local notifications: %1 could not be read (%2) nor moved aside (%3); changes will not "
            "be saved over it")
            .arg(path, why, error));
}

QDateTime LocalNotificationCenter::nextFireDate() const {
    QDateTime next;
    for (const LocalNotification &notification : m_pending) {
        if (!next.isValid() || notification.fireDate < next)
            next = notification.fireDate;
    }
    return next;
}

void LocalNotificationCenter::fireDue() {
    const QDateTime now = Clock::now();
    QList<LocalNotification> due;
    QList<LocalNotification> kept;
    for (const LocalNotification &notification : std::as_const(m_pending)) {
        if (notification.fireDate > now) {
            kept.append(notification);
            continue;
        }
        due.append(notification);
        if (notification.repeatInterval == LocalNotification::Repeat::Day) {
            LocalNotification again = notification;
            again.fireDate = nextDay(notification, now);
            kept.append(again);
        }
    }
    // The list is settled before anyone hears of the firing, so that a delegate scheduling or
    // cancelling from its callback sees (and changes) the list as it now is.
    if (!due.isEmpty()) {
        m_pending = kept;
        save();
    }
    rearm();
    std::stable_sort(due.begin(), due.end(), [](const LocalNotification &a, const LocalNotification &b) {
        return a.fireDate < b.fireDate;
    });
    for (const LocalNotification &notification : std::as_const(due)) {
        emit fired(notification);
        deliverToDelegate(notification);
        showOnDesktop(notification);
    }
}

void LocalNotificationCenter::save() const {
    const QString path = listPath();
    if (m_writeBlocked && QFileInfo::exists(path)) {
        log(QStringLiteral("Local notifications: not saved, %1 is an unreadable file that is kept")
                .arg(path));
        return;
    }
    QVariantList list;
    for (const LocalNotification &notification : m_pending)
        list.append(toEntry(notification));
    const QVariantMap root{{QStringLiteral("types"), qint64(m_types)},
                           {QStringLiteral("notifications"), list}};
    QString why;
    if (!PropertyList::write(path, root, PropertyList::Format::Binary, &why))
        log(QStringLiteral("Local notifications: could not save: %1").arg(why));
}

void LocalNotificationCenter::rearm() {
    const QDateTime next = nextFireDate();
    if (!next.isValid()) {
        m_timer->stop();
        return;
    }
    m_timer->start(int(std::clamp<qint64>(Clock::now().msecsTo(next), 0, kLongestWaitMs)));
}

} // namespace platform
