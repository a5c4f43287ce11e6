#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QString>

// A session's choice whether, and in which presence states, it wants push
// notifications. No null state. The statuses are kept as the bytes given,
// unchecked.
class UserPushNotificationOptions
{
public:
    // Enabled for Available, Away, BusyWorking, Sleeping and BusyMeeting.
    UserPushNotificationOptions() = default;
    UserPushNotificationOptions(bool isPushNotificationsEnabled, const FlatSet<qint8> &presenceStatusesWithPushEnabled);

    // An empty blob gives the defaults; an unreadable one is logged once and
    // also gives the defaults.
    static UserPushNotificationOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isPushNotificationsEnabled() const { return m_isPushNotificationsEnabled; }
    const FlatSet<qint8> &presenceStatusesWithPushEnabled() const { return m_presenceStatusesWithPushEnabled; }

    QString toString() const;

private:
    bool m_isPushNotificationsEnabled = true;
    FlatSet<qint8> m_presenceStatusesWithPushEnabled{2, 3, 5, 6, 7};
};
