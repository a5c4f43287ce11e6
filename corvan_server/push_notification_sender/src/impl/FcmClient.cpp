/*
 * Builds FCM messages from finished payloads and posts them, one device token per message, to a
 * single URL fixed at construction. Text messages, nudges and tests meet in sendNotification(),
 * while calls are put together in sendVoIp(); both end in postMessage(), which adds the access
 * token. The session's encryption key chooses the form: encrypted data for the app to unpack, or
 * else a ready notification, or for a call its plain fields.
 */
#include "FcmClient.h"

#include "NudgePushPayload.h"
#include "PushPayloadUtil.h"
#include "PushRequestPoster.h"
#include "PushTokenManager.h"
#include "TestPushPayload.h"
#include "TextMessagePushPayload.h"
#include "VoIpPushPayload.h"

#include <QNetworkRequest>

namespace push_notification_sender_impl {

namespace {
// High priority asks FCM to deliver at once, even to a device that is dozing; normal priority may
// be held back. Each message sent here carries it.
QJsonObject fcmHighPriority()
{
    return QJsonObject{{QLatin1String("priority"), QStringLiteral("high")}};
}
} // namespace

FcmClient::FcmClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_tokenManager(tokenManager)
    , m_url(QStringLiteral("https://") + endpoints.fcmHost + QLatin1String("/v1/projects/") +
            endpoints.fcmProjectId + QLatin1String("/messages:send"))
{
}

void FcmClient::sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target)
{
    sendNotification(payload.toJson(), target, TextMessagePushPayload::visibleBody(), QStringLiteral("default"),
                     QStringLiteral("default"));
}

void FcmClient::sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target)
{
    sendNotification(payload.toJson(), target, NudgePushPayload::visibleBody(), QStringLiteral("nudge"),
                     QStringLiteral("nudge.wav"));
}

void FcmClient::sendTest(const TestPushPayload &payload, const PushNotificationTarget &target)
{
    sendNotification(payload.toJson(), target, TestPushPayload::visibleBody(), QStringLiteral("default"),
                     QStringLiteral("default"));
}

void FcmClient::sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target)
{
    QJsonObject message{{QLatin1String("token"), target.voIPDeviceToken()}};
    // Both forms are data messages without a "notification", so the app itself has to raise the
    // call screen. Unlike on APNs, the encrypted call includes the caller's name if it is known.
    if (!target.pushNotificationEncryptionKey().isEmpty()) {
        message.insert(QLatin1String("data"),
                       QJsonObject{{QLatin1String("corvan.call"),
                                    PushPayloadUtil::encrypt(payload.callJson(true),
                                                             target.pushNotificationEncryptionKey())}});
    } else {
        // FCM takes only strings as values of "data", so a number or nested object added to the
        // payload's JSON would get the message refused.
        message.insert(QLatin1String("data"), payload.toJson());
    }
    message.insert(QLatin1String("android"), fcmHighPriority());
    postMessage(message);
}

// The payload is taken by value because the encrypted form adds the channel to it before
// encryption.
void FcmClient::sendNotification(QJsonObject payload, const PushNotificationTarget &target, const QString &body,
                                 const QString &channelId, const QString &sound)
{
    QJsonObject message{{QLatin1String("token"), target.clientDeviceToken()}};
    if (!target.pushNotificationEncryptionKey().isEmpty()) {
        // With no "notification" in this form, the channel travels inside the encrypted content
        // for the app to read; the visible body and the sound are not sent.
        payload.insert(QLatin1String("channel_id"), channelId);
        message.insert(QLatin1String("data"),
                       QJsonObject{{QLatin1String("corvan.message"),
                                    PushPayloadUtil::encrypt(payload, target.pushNotificationEncryptionKey())}});
        message.insert(QLatin1String("android"), fcmHighPriority());
    } else {
        // Here the payload is not sent at all: the system shows the fixed texts without the app's
        // help.
        QJsonObject android = fcmHighPriority();
        android.insert(QLatin1String("notification"), QJsonObject{{QLatin1String("title"), QStringLiteral("Corvan")},
                                                                   {QLatin1String("body"), body},
                                                                   {QLatin1String("sound"), sound},
                                                                   {QLatin1String("channel_id"), channelId}});
        message.insert(QLatin1String("android"), android);
    }
    postMessage(message);
}

void FcmClient::postMessage(const QJsonObject &message)
{
    QNetworkRequest request(m_url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; UTF-8"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + m_tokenManager->fcmAccessToken());
    // The HTTP v1 interface expects the message wrapped in an object under "message".
    PushRequestPoster::instance()->post(request, QJsonObject{{QLatin1String("message"), message}});
}

} // namespace push_notification_sender_impl
