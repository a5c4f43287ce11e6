/*
 * Builds APNs requests from finished payloads and hands them to the shared PushRequestPoster. Text
 * messages, nudges and tests differ only in visible text, category and sound and meet in
 * sendAlert(); calls build their own body and use another device token and topic. Both ways end in
 * postRequest(), which picks the host and sets the headers. The session's encryption key decides
 * in each case what the body carries.
 */
#include "ApnsClient.h"

#include "NudgePushPayload.h"
#include "PushPayloadUtil.h"
#include "PushRequestPoster.h"
#include "PushTokenManager.h"
#include "TestPushPayload.h"
#include "TextMessagePushPayload.h"
#include "VoIpPushPayload.h"

#include <QHttp2Configuration>
#include <QNetworkRequest>
#include <QUuid>

namespace push_notification_sender_impl {

ApnsClient::ApnsClient(PushTokenManager *tokenManager, const PushServiceEndpoints &endpoints, QObject *parent)
    : QObject(parent)
    , m_tokenManager(tokenManager)
    , m_endpoints(endpoints)
{
}

void ApnsClient::sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target)
{
    sendAlert(payload.toJson(), target, TextMessagePushPayload::visibleBody(), QStringLiteral("message"),
              QStringLiteral("default"));
}

void ApnsClient::sendNudge(const NudgePushPayload &payload, const PushNotificationTarget &target)
{
    sendAlert(payload.toJson(), target, NudgePushPayload::visibleBody(), QStringLiteral("nudge"),
              QStringLiteral("nudge.wav"));
}

void ApnsClient::sendTest(const TestPushPayload &payload, const PushNotificationTarget &target)
{
    sendAlert(payload.toJson(), target, TestPushPayload::visibleBody(), QStringLiteral("message"),
              QStringLiteral("default"));
}

void ApnsClient::sendVoIp(const VoIpPushPayload &payload, const PushNotificationTarget &target)
{
    QJsonObject body;
    // With a key the body holds nothing but the encrypted call, without the caller's name; without
    // one the payload's "callkit." fields stand at the top level.
    if (!target.pushNotificationEncryptionKey().isEmpty()) {
        body.insert(QLatin1String("corvan.call"),
                    PushPayloadUtil::encrypt(payload.callJson(false), target.pushNotificationEncryptionKey()));
    } else {
        body = payload.toJson();
    }
    // APNs wants the app's topic with ".voip" appended for this push type: "com.example.app"
    // becomes "com.example.app.voip".
    postRequest(QStringLiteral("voip"), m_endpoints.apnsTopic + QLatin1String(".voip"), target.voIPDeviceToken(),
                body, target.isClientSignedByProductionCertificate());
}

// The payload is used only when the session has a key. Without one the alert goes out with its
// fixed title and body alone, and the title, text and ids of the payload are not sent.
void ApnsClient::sendAlert(const QJsonObject &payload, const PushNotificationTarget &target, const QString &body,
                           const QString &category, const QString &sound)
{
    QJsonObject aps;
    aps.insert(QLatin1String("alert"),
               QJsonObject{{QLatin1String("title"), QStringLiteral("Corvan")}, {QLatin1String("body"), body}});
    aps.insert(QLatin1String("sound"), sound);
    // Lets the app's notification service extension change the alert before it is shown, which is
    // its chance to put the decrypted content in place of the fixed text.
    aps.insert(QLatin1String("mutable-content"), 1);
    aps.insert(QLatin1String("category"), category);
    QJsonObject object{{QLatin1String("aps"), aps}};
    if (!target.pushNotificationEncryptionKey().isEmpty())
        object.insert(QLatin1String("corvan.message"),
                      PushPayloadUtil::encrypt(payload, target.pushNotificationEncryptionKey()));
    postRequest(QStringLiteral("alert"), m_endpoints.apnsTopic, target.clientDeviceToken(), object,
                target.isClientSignedByProductionCertificate());
}

void ApnsClient::postRequest(const QString &pushType, const QString &topic, const QString &deviceToken,
                             const QJsonObject &body, bool production)
{
    // A device token is valid in one APNs environment only, so the host has to match the
    // certificate the client was signed with.
    const QUrl &base = production ? m_endpoints.apnsProductionBaseUrl : m_endpoints.apnsSandboxBaseUrl;
    // The token is the client's text: encoded as one path segment, it can
    // name no other path or query of the service.
    QNetworkRequest request(QUrl(base.toString() + QLatin1String("/3/device/") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(deviceToken)),
                                 QUrl::StrictMode));
    // The provider interface of APNs speaks HTTP/2 only.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    request.setHttp2Configuration(QHttp2Configuration());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The access token is asked for at each request rather than kept here, as it expires.
    request.setRawHeader(QByteArrayLiteral("authorization"), "bearer " + m_tokenManager->apnsAccessToken());
    request.setRawHeader(QByteArrayLiteral("apns-id"), QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    request.setRawHeader(QByteArrayLiteral("apns-push-type"), pushType.toUtf8());
    // Zero tells APNs to try the delivery once and not to store the push for a device that is
    // offline.
    request.setRawHeader(QByteArrayLiteral("apns-expiration"), QByteArrayLiteral("0"));
    request.setRawHeader(QByteArrayLiteral("apns-priority"), QByteArrayLiteral("10"));
    request.setRawHeader(QByteArrayLiteral("apns-topic"), topic.toUtf8());
    PushRequestPoster::instance()->post(request, body);
}

} // namespace push_notification_sender_impl
