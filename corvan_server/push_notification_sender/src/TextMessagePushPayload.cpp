/*
 * Carries one text message's title, body and ids to the push service clients. toJson() and
 * toString() both start from PushPayload's part and add their own fields, while the fixed visible
 * text stands apart, so that a client can show it without the content.
 */
#include "TextMessagePushPayload.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

TextMessagePushPayload::TextMessagePushPayload(const PushNotificationTarget &target, qint64 recipientUserId,
                                               const QString &title, const QString &body, qint64 roomId,
                                               qint64 textMessageId)
    : PushPayload(2, target, recipientUserId)
    , m_title(title)
    , m_body(body)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
{
}

const QString &TextMessagePushPayload::visibleBody()
{
    static const QString text = QStringLiteral("You have a new message");
    return text;
}

QString TextMessagePushPayload::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessagePushPayload::toString")),
        PushPayload::toString());
    builder.add(QStringLiteral("m_title"), m_title);
    builder.add(QStringLiteral("m_body"), m_body);
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    return builder.toString();
}

QJsonObject TextMessagePushPayload::toJson() const
{
    QJsonObject object = PushPayload::toJson();
    object.insert(QLatin1String("title"), m_title);
    object.insert(QLatin1String("body"), m_body);
    // Ids go out as decimal text: a reader that holds JSON numbers as doubles is exact only up to
    // 2^53 and would take 9007199254740993 for 9007199254740992.
    object.insert(QLatin1String("roomId"), QString::number(m_roomId));
    object.insert(QLatin1String("textMessageId"), QString::number(m_textMessageId));
    return object;
}
