#pragma once

#include "PushPayload.h"

// A nudge from one user in a room.
class NudgePushPayload : public PushPayload
{
public:
    NudgePushPayload(const PushNotificationTarget &target, qint64 recipientUserId, const QString &title,
                     const QString &body, qint64 roomId, qint64 senderUserId);

    // What the device shows in place of the content.
    static const QString &visibleBody();

    QString toString() const override;
    QJsonObject toJson() const override;

    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

private:
    QString m_title;
    QString m_body;
    qint64 m_roomId;
    qint64 m_senderUserId;
};
