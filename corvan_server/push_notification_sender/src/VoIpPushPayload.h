#pragma once

#include "PushPayload.h"

// An incoming call, for the device's call screen.
class VoIpPushPayload : public PushPayload
{
public:
    VoIpPushPayload(const PushNotificationTarget &target, qint64 recipientUserId, const QByteArray &callId,
                    const QString &callerUserName, qint64 callerUserId, qint64 roomId);

    QString toString() const override;
    QJsonObject toJson() const override;
    // The call's own object, which an encrypted call push carries instead
    // of toJson(); the caller's name only where asked and known.
    QJsonObject callJson(bool withCallerUserName) const;

    // The call id as a UUID without braces; the nil UUID for an id that is
    // not 16 bytes long.
    QString callIdText() const;

    const QByteArray &callId() const { return m_callId; }
    const QString &callerUserName() const { return m_callerUserName; }
    qint64 callerUserId() const { return m_callerUserId; }
    qint64 roomId() const { return m_roomId; }

private:
    QByteArray m_callId;
    QString m_callerUserName;
    qint64 m_callerUserId;
    qint64 m_roomId;
};
