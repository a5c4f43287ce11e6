/*
 * Carries the address of one device session as a plain value. The constructor stores its arguments
 * unchecked and there are no setters, so a target changes only by assignment as a whole.
 */
#pragma once

#include "ClientType.h"

#include <QByteArray>
#include <QString>

// Addresses one device session for a push: whose device, which service
// (by client type), its tokens and the key its content is encrypted with.
class PushNotificationTarget
{
public:
    // The two device tokens are neighbours of the same type: swapped arguments still compile.
    PushNotificationTarget(const QByteArray &serverId, qint64 userId, ClientType clientType,
                           const QString &clientDeviceToken, const QString &voIPDeviceToken,
                           bool isClientSignedByProductionCertificate, const QByteArray &pushNotificationEncryptionKey)
        : m_serverId(serverId)
        , m_userId(userId)
        , m_clientType(clientType)
        , m_clientDeviceToken(clientDeviceToken)
        , m_voIPDeviceToken(voIPDeviceToken)
        , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
        , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
    {
    }

    // The accessors that return references point into the target, so their results hold only while
    // it lives.
    const QByteArray &serverId() const { return m_serverId; }
    qint64 userId() const { return m_userId; }
    ClientType clientType() const { return m_clientType; }
    const QString &clientDeviceToken() const { return m_clientDeviceToken; }
    const QString &voIPDeviceToken() const { return m_voIPDeviceToken; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    const QByteArray &pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }

    // Compares all seven members: two targets for the same user with different tokens or keys are
    // not equal.
    friend bool operator==(const PushNotificationTarget &, const PushNotificationTarget &) = default;

private:
    QByteArray m_serverId;
    qint64 m_userId;
    ClientType m_clientType;
    QString m_clientDeviceToken;
    QString m_voIPDeviceToken;
    bool m_isClientSignedByProductionCertificate;
    QByteArray m_pushNotificationEncryptionKey;
};
