/*
 * Routes each kind of push to the client of the target's platform. The public methods only name
 * the matching pair of ApnsClient and FcmClient methods, and the template send() picks one of them
 * by client type and calls it. Both clients share the token manager passed in and are children of
 * this object.
 */
#include "PushNotificationClient.h"

#include "ApnsClient.h"
#include "FcmClient.h"
#include "NudgePushPayload.h"
#include "PushNotificationTarget.h"
#include "TestPushPayload.h"
#include "TextMessagePushPayload.h"
#include "VoIpPushPayload.h"

namespace push_notification_sender_impl {

PushNotificationClient::PushNotificationClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints,
                                               QObject *parent)
    : QObject(parent)
    , m_apnsClient(new ApnsClient(tokenManager, endpoints, this))
    , m_fcmClient(new FcmClient(tokenManager, endpoints, this))
{
}

// Payload is deduced from the payload and from both method pointers, so a pair that takes another
// payload type does not compile. A target that is neither Android nor iOS matches no branch and is
// passed over without an error.
template<typename Payload>
void PushNotificationClient::send(const Payload &payload, const PushNotificationTarget &target,
                                  void (ApnsClient::*apns)(const Payload &, const PushNotificationTarget &),
                                  void (FcmClient::*fcm)(const Payload &, const PushNotificationTarget &))
{
    if (target.clientType() == ClientType::Android)
        (m_fcmClient->*fcm)(payload, target);
    else if (target.clientType() == ClientType::iOS)
        (m_apnsClient->*apns)(payload, target);
}

void PushNotificationClient::sendTextMessage(const TextMessagePushPayload &payload,
                                             const PushNotificationTarget &target)
{
    send(payload, target, &ApnsClient::sendTextMessage, &FcmClient::sendTextMessage);
}

void PushNotificationClient::sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target)
{
    send(payload, target, &ApnsClient::sendNudge, &FcmClient::sendNudge);
}

void PushNotificationClient::sendTest(const TestPushPayload &payload, const PushNotificationTarget &target)
{
    send(payload, target, &ApnsClient::sendTest, &FcmClient::sendTest);
}

void PushNotificationClient::sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target)
{
    send(payload, target, &ApnsClient::sendVoIp, &FcmClient::sendVoIp);
}

} // namespace push_notification_sender_impl
