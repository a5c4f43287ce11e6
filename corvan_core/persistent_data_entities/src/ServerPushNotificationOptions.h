#pragma once

#include <QByteArray>
#include <QString>

// Whether the server sends push notifications at all. The null record is
// written like any other (one Bool false).
class ServerPushNotificationOptions
{
public:
    ServerPushNotificationOptions() = default;
    explicit ServerPushNotificationOptions(bool isPushNotificationsEnabled);

    static const ServerPushNotificationOptions &defaultOptions();

    // The null record, after one critical line, when the blob cannot be read.
    static ServerPushNotificationOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    bool isPushNotificationsEnabled() const { return m_isPushNotificationsEnabled; }

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isPushNotificationsEnabled = false;
};
