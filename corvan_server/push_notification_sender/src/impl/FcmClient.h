#pragma once

#include "PushServiceEndpoints.h"

#include <QJsonObject>
#include <QObject>

class NudgePushPayload;
class PushNotificationTarget;
class TestPushPayload;
class TextMessagePushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

class PushTokenManager;

// Sends the pushes of Android sessions as "messages:send" requests of
// Firebase Cloud Messaging's HTTP v1 interface: data messages with the
// encrypted content where the session has a key, fixed visible texts where
// it has none.
class FcmClient : public QObject
{
public:
    FcmClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints, QObject *parent);

    void sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target);
    void sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target);
    void sendTest(const TestPushPayload &payload, const PushNotificationTarget &target);
    void sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target);

private:
    void sendNotification(QJsonObject payload, const PushNotificationTarget &target, const QString &body,
                          const QString &channelId, const QString &sound);
    void postMessage(const QJsonObject &message);

    PushTokenManager *m_tokenManager;
    QUrl m_url;
};

} // namespace push_notification_sender_impl
