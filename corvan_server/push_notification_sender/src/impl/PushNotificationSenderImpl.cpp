/*
 * Turns events of the server into push payloads for one target at a time. Each send first checks
 * the server's push switch, then resolves the names as that recipient may see them. Text messages
 * go through the queue, from which they can still be withdrawn, while nudges, calls and tests go
 * straight to the client. The rendered body of the last text message is kept between calls, since
 * it does not depend on the recipient.
 */
#include "PushNotificationSenderImpl.h"

#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "MentionResolver.h"
#include "NudgePushPayload.h"
#include "PushNotificationClient.h"
#include "PushTextUtil.h"
#include "PushTokenManager.h"
#include "PushTokens.h"
#include "ServerPropertyEngine.h"
#include "StringUtil.h"
#include "TestPushPayload.h"
#include "TextMessagePushQueue.h"
#include "UserEngine.h"
#include "VoIpPushPayload.h"

namespace push_notification_sender_impl {

namespace {
const QString &unknownUserName()
{
    static const QString name = QStringLiteral("Unknown User");
    return name;
}
} // namespace

// Each member is passed to the next one's constructor, and members are initialised in the order of
// their declaration. The class therefore has to declare the token manager before the client and
// the client before the queue.
PushNotificationSenderImpl::PushNotificationSenderImpl(Engine *engine, const PushServiceEndpoints &endpoints,
                                                       QObject *parent)
    : PushNotificationSender(parent)
    , m_engine(engine)
    , m_tokenManager(new PushTokenManager(engine, endpoints.pushTokenServiceBaseUrl, this))
    , m_client(new PushNotificationClient(m_tokenManager, endpoints, this))
    , m_queue(new TextMessagePushQueue(engine, m_client, this))
{
}

// Read from the server properties at each call, so a change of the option takes effect with the
// next push.
bool PushNotificationSenderImpl::isPushNotificationsEnabled() const
{
    return m_engine->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabled();
}

// A recipient sees the display name if the user is the recipient or if the recipient has the
// permission for personal details; otherwise the user name is used. The permission belongs to the
// recipient, not to the user named, so one sender can have different titles on different devices.
// The fallback, for a user that is not found, is returned uncut.
QString PushNotificationSenderImpl::displayName(qint64 userId, qint64 recipientUserId, const QString &fallback) const
{
    const User user = m_engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return fallback;
    const QString name =
        userId == recipientUserId || seesPersonalDetails(recipientUserId) ? user.displayName() : user.userName();
    return StringUtil::head(name, PushTextUtil::MaxNameLength);
}

// The watcher is a temporary that is asked once and destroyed with the statement, hence no parent.
bool PushNotificationSenderImpl::seesPersonalDetails(qint64 userId) const
{
    return CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(userId, m_engine, nullptr)
        .permission()
        .isGranted();
}

void PushNotificationSenderImpl::sendTextMessage(const TextMessage &textMessage, const PushNotificationTarget &target)
{
    if (!isPushNotificationsEnabled())
        return;
    const QString body = textMessageBody(textMessage);
    m_queue->enqueue(TextMessagePushPayload(target, target.userId(),
                                            displayName(textMessage.userId(), target.userId(), unknownUserName()),
                                            body, textMessage.roomId(), textMessage.textMessageId()),
                     target);
}

QString PushNotificationSenderImpl::textMessageBody(const TextMessage &textMessage)
{
    const QString &text = textMessage.text();
    // Compares the buffer's address and size instead of the characters, so a message sent to many
    // targets is rendered once, however long it is. m_bodyText shares the buffer and keeps it
    // alive, so no other text can turn up at that address; an edited text has its own buffer and
    // is rendered anew, even under the same message id.
    if (textMessage.textMessageId() != m_bodyTextMessageId || text.constData() != m_bodyText.constData()
        || text.size() != m_bodyText.size() || textMessage.textMarkupType() != m_bodyMarkupType) {
        m_body = PushTextUtil::textMessageBody(text, textMessage.textMarkupType(),
                                               MentionResolver(m_engine, textMessage.roomId()));
        m_bodyTextMessageId = textMessage.textMessageId();
        m_bodyText = text;
        m_bodyMarkupType = textMessage.textMarkupType();
    }
    return m_body;
}

// Does not ask for the push switch, so entries queued before it was turned off can still be
// dropped. Only queued text messages are affected.
void PushNotificationSenderImpl::withdrawTextMessagePushes(const PushNotificationTarget &target)
{
    m_queue->dropEntriesOfTarget(target);
}

void PushNotificationSenderImpl::sendNudge(qint64 senderUserId, qint64 roomId, const PushNotificationTarget &target)
{
    if (!isPushNotificationsEnabled())
        return;
    const QString name = displayName(senderUserId, target.userId(), unknownUserName());
    m_client->sendNudge(
        NudgePushPayload(target, target.userId(), name, name + QLatin1String(" is nudging you"), roomId, senderUserId),
        target);
}

void PushNotificationSenderImpl::sendVoIp(const QByteArray &callId, qint64 roomId, qint64 callerUserId,
                                          const PushNotificationTarget &target)
{
    if (!isPushNotificationsEnabled())
        return;
    // The fallback is empty here, not "Unknown User": the payload then leaves the caller's name
    // out.
    m_client->sendVoIp(VoIpPushPayload(target, target.userId(), callId,
                                       displayName(callerUserId, target.userId(), QString()), callerUserId, roomId),
                       target);
}

void PushNotificationSenderImpl::sendTest(const PushNotificationTarget &target)
{
    if (!isPushNotificationsEnabled())
        return;
    m_client->sendTest(TestPushPayload(target, target.userId(), QStringLiteral("Test"), TestPushPayload::visibleBody()),
                       target);
}

bool PushNotificationSenderImpl::canReach(const PushNotificationTarget &target) const
{
    if (!isPushNotificationsEnabled())
        return false;
    // Other client types have no push service and get a null token, thus false. A token with 0
    // seconds left counts as expired, one with 1 second left as live.
    const PushTokens &tokens = m_tokenManager->tokens();
    const PushToken *token = target.clientType() == ClientType::Android ? &tokens.fcm()
                             : target.clientType() == ClientType::iOS   ? &tokens.apns()
                                                                        : nullptr;
    // Without a live token a service refuses every push; the last one is
    // held while the token service does not answer, past its expiry too.
    return token && !token->accessToken().isEmpty() && token->secondsToExpiration(GreenTimer::threadClockNow()) > 0;
}

void PushNotificationSenderImpl::setAfterStored(AfterStored afterStored)
{
    m_queue->setAfterStored(std::move(afterStored));
}

} // namespace push_notification_sender_impl
