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

// Sends the pushes of iOS sessions over the provider interface of the
// Apple Push Notification service (HTTP/2, token authentication). The alert
// shows fixed texts only; the content travels encrypted.
class ApnsClient : public QObject
{
public:
    ApnsClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints, QObject *parent);

    void sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target);
    void sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target);
    void sendTest(const TestPushPayload &payload, const PushNotificationTarget &target);
    void sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target);

private:
    void sendAlert(const QJsonObject &payload, const PushNotificationTarget &target, const QString &body,
                   const QString &category, const QString &sound);
    void postRequest(const QString &pushType, const QString &topic, const QString &deviceToken,
                     const QJsonObject &body, bool production);

    PushTokenManager *m_tokenManager;
    PushServiceEndpoints m_endpoints;
};

} // namespace push_notification_sender_impl
