#pragma once

#include "PushNotificationSender.h"
#include "PushServiceEndpoints.h"

namespace push_notification_sender_impl {

class PushNotificationClient;
class PushTokenManager;
class TextMessagePushQueue;

// Builds the payload of each push and sends it at once, or, for a text
// message, through the held-back queue. Does nothing while the server's
// push notifications are off.
class PushNotificationSenderImpl : public PushNotificationSender
{
    Q_OBJECT

public:
    PushNotificationSenderImpl(Engine *engine, const PushServiceEndpoints &endpoints, QObject *parent);

    void sendTextMessage(const TextMessage &textMessage, const PushNotificationTarget &target) override;
    void sendNudge(qint64 senderUserId, qint64 roomId, const PushNotificationTarget &target) override;
    void sendVoIp(const QByteArray &callId, qint64 roomId, qint64 callerUserId,
                  const PushNotificationTarget &target) override;
    void sendTest(const PushNotificationTarget &target) override;
    bool canReach(const PushNotificationTarget &target) const override;
    void setAfterStored(AfterStored afterStored) override;
    void withdrawTextMessagePushes(const PushNotificationTarget &target) override;

    PushTokenManager *tokenManager() const { return m_tokenManager; }
    TextMessagePushQueue *queue() const { return m_queue; }

private:
    bool isPushNotificationsEnabled() const;
    // The user's name as the recipient may see it: his display name for
    // himself and for a recipient with the right to see other users'
    // personal details, which that name is made of, else his user name;
    // fallback for a user not found.
    QString displayName(qint64 userId, qint64 recipientUserId, const QString &fallback) const;
    // Active administrators and holders of the global right.
    bool seesPersonalDetails(qint64 userId) const;
    // A message goes to every device session of its room, one call each:
    // its body is made on the first and kept for the others.
    QString textMessageBody(const TextMessage &textMessage);

    Engine *m_engine;
    PushTokenManager *m_tokenManager;
    PushNotificationClient *m_client;
    TextMessagePushQueue *m_queue;
    // The text is held, so its data cannot be freed and reused for another
    // text while its address is the key.
    qint64 m_bodyTextMessageId = 0;
    QString m_bodyText;
    TextMarkupType m_bodyMarkupType = TextMarkupType::TextPlain;
    QString m_body;
};

} // namespace push_notification_sender_impl
