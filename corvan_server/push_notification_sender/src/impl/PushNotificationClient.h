#pragma once

#include "PushServiceEndpoints.h"

#include <QObject>

class NudgePushPayload;
class PushNotificationTarget;
class TestPushPayload;
class TextMessagePushPayload;
class VoIpPushPayload;

namespace push_notification_sender_impl {

class ApnsClient;
class FcmClient;
class PushTokenManager;

// Hands a finished payload to the push service of the target's client
// type: FCM for Android, APNs for iOS; other sessions get nothing. Virtual
// so that tests of what sends through it can record the calls.
class PushNotificationClient : public QObject
{
public:
    PushNotificationClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints, QObject *parent);

    virtual void sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target);
    virtual void sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target);
    virtual void sendTest(const TestPushPayload &payload, const PushNotificationTarget &target);
    virtual void sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target);

private:
    template<typename Payload>
    void send(const Payload &payload, const PushNotificationTarget &target,
              void (ApnsClient::*apns)(const Payload &, const PushNotificationTarget &),
              void (FcmClient::*fcm)(const Payload &, const PushNotificationTarget &));

    ApnsClient *m_apnsClient;
    FcmClient *m_fcmClient;
};

} // namespace push_notification_sender_impl
