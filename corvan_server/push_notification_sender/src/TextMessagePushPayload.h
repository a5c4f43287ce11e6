#pragma once

#include "PushPayload.h"

// A new text message: its author's name as the title and a short plain
// text of the message as the body.
class TextMessagePushPayload : public PushPayload
{
public:
    TextMessagePushPayload(const PushNotificationTarget &target, qint64 recipientUserId, const QString &title,
                           const QString &body, qint64 roomId, qint64 textMessageId);

    // What the device shows in place of the content.
    static const QString &visibleBody();

    QString toString() const override;
    QJsonObject toJson() const override;

    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }

private:
    QString m_title;
    QString m_body;
    qint64 m_roomId;
    qint64 m_textMessageId;
};
