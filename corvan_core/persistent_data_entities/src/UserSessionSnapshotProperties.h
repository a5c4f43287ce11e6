#pragma once

#include "ClientType.h"
#include "UserPushNotificationOptions.h"

#include <QByteArray>
#include <QString>

// The client data of a session that must survive a server restart. No null
// state and no debug text: it holds the push encryption key.
class UserSessionSnapshotProperties
{
public:
    UserSessionSnapshotProperties() = default;
    UserSessionSnapshotProperties(ClientType clientType, const QString &clientDeviceToken,
                                  const QString &voIpDeviceToken, const QByteArray &pushNotificationEncryptionKey,
                                  bool isClientSignedByProductionCertificate,
                                  const UserPushNotificationOptions &userPushNotificationOptions);

    // Unreadable bytes give the defaults; a missing client type is logged
    // and becomes Unknown.
    static UserSessionSnapshotProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    ClientType clientType() const { return m_clientType; }
    const QString &clientDeviceToken() const { return m_clientDeviceToken; }
    const QString &voIpDeviceToken() const { return m_voIpDeviceToken; }
    const QByteArray &pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    const UserPushNotificationOptions &userPushNotificationOptions() const { return m_userPushNotificationOptions; }

private:
    ClientType m_clientType = ClientType::Unknown;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    bool m_isClientSignedByProductionCertificate = false;
    UserPushNotificationOptions m_userPushNotificationOptions;
};
