/*
 * Holds the fields common to the payloads and writes them as text and as JSON; a derived payload
 * extends both results.
 */
#include "PushPayload.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// Only the server id is taken from the target; the recipient is passed on its own.
PushPayload::PushPayload(quint8 type, const PushNotificationTarget &target, qint64 recipientUserId)
    : m_type(type)
    , m_serverId(target.serverId())
    , m_recipientUserId(recipientUserId)
{
}

QString PushPayload::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("PushPayload::toString")));
    builder.add(QStringLiteral("m_type"), QString::number(m_type));
    builder.add(QStringLiteral("m_serverId"), QString::fromLatin1(m_serverId));
    builder.add(QStringLiteral("m_recipientUserId"), QString::number(m_recipientUserId));
    return builder.toString();
}

QJsonObject PushPayload::toJson() const
{
    QJsonObject object;
    // A quint8 goes through number() as an integer, so type 3 becomes "3" and not a character.
    object.insert(QLatin1String("type"), QString::number(m_type));
    object.insert(QLatin1String("serverId"), serverIdHex());
    object.insert(QLatin1String("recipientUserId"), QString::number(m_recipientUserId));
    return object;
}
