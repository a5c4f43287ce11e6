/*
 * Builds a nudge's content on top of the base payload: the text and JSON forms start from the
 * base's and add the title, body, room and sender.
 */
#include "NudgePushPayload.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

NudgePushPayload::NudgePushPayload(const PushNotificationTarget &target, qint64 recipientUserId,
                                   const QString &title, const QString &body, qint64 roomId, qint64 senderUserId)
    : PushPayload(3, target, recipientUserId)
    , m_title(title)
    , m_body(body)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

const QString &NudgePushPayload::visibleBody()
{
    // Static, so the returned reference stays valid after the call.
    static const QString text = QStringLiteral("Someone is nudging you");
    return text;
}

QString NudgePushPayload::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("NudgePushPayload::toString")),
                            PushPayload::toString());
    builder.add(QStringLiteral("m_title"), m_title);
    builder.add(QStringLiteral("m_body"), m_body);
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_senderUserId"), QString::number(m_senderUserId));
    return builder.toString();
}

QJsonObject NudgePushPayload::toJson() const
{
    // The keys added below must differ from the base's "type", "serverId" and "recipientUserId",
    // since insert() replaces the value of an existing key.
    QJsonObject object = PushPayload::toJson();
    object.insert(QLatin1String("title"), m_title);
    object.insert(QLatin1String("body"), m_body);
    // Ids are strings, because a reader that holds JSON numbers as doubles loses exactness above
    // 2^53.
    object.insert(QLatin1String("roomId"), QString::number(m_roomId));
    object.insert(QLatin1String("senderUserId"), QString::number(m_senderUserId));
    return object;
}
