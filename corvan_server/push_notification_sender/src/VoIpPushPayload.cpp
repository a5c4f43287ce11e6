/*
 * Describes an incoming call to the device in two JSON shapes built from the same fields. toJson()
 * extends PushPayload's object with flat "callkit." keys, while callJson() starts from an empty
 * object with plain keys, which the clients encrypt as a whole. Both take the call id from
 * callIdText() and name the push's recipient as the callee. A field added to one shape does not
 * appear in the other by itself.
 */
#include "VoIpPushPayload.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QUuid>

VoIpPushPayload::VoIpPushPayload(const PushNotificationTarget &target, qint64 recipientUserId,
                                 const QByteArray &callId, const QString &callerUserName, qint64 callerUserId,
                                 qint64 roomId)
    : PushPayload(4, target, recipientUserId)
    , m_callId(callId)
    , m_callerUserName(callerUserName)
    , m_callerUserId(callerUserId)
    , m_roomId(roomId)
{
}

QString VoIpPushPayload::callIdText() const
{
    // The size is checked first because the binary form of a UUID is exactly 16 bytes: the bytes
    // 00 to 0f give "00010203-0405-0607-0809-0a0b0c0d0e0f", while 15 bytes give all zeros.
    const QUuid uuid = m_callId.size() == 16 ? QUuid::fromRfc4122(m_callId) : QUuid();
    return uuid.toString(QUuid::WithoutBraces);
}

QString VoIpPushPayload::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("VoIpPushPayload::toString")),
                            PushPayload::toString());
    builder.add(QStringLiteral("m_callerUserName"), m_callerUserName);
    builder.add(QStringLiteral("m_callerUserId"), QString::number(m_callerUserId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}

QJsonObject VoIpPushPayload::toJson() const
{
    QJsonObject object = PushPayload::toJson();
    object.insert(QLatin1String("callkit.messageType"), QStringLiteral("incoming-call"));
    object.insert(QLatin1String("callkit.serverId"), serverIdHex());
    object.insert(QLatin1String("callkit.callId"), callIdText());
    object.insert(QLatin1String("callkit.callerUserId"), QString::number(m_callerUserId));
    object.insert(QLatin1String("callkit.calleeUserId"), QString::number(recipientUserId()));
    object.insert(QLatin1String("callkit.roomId"), QString::number(m_roomId));
    // An unknown caller leaves the key out altogether, so a reader has to cope with its absence.
    if (!m_callerUserName.isEmpty())
        object.insert(QLatin1String("callkit.callerUserName"), m_callerUserName);
    return object;
}

QJsonObject VoIpPushPayload::callJson(bool withCallerUserName) const
{
    QJsonObject object;
    object.insert(QLatin1String("serverId"), serverIdHex());
    object.insert(QLatin1String("callId"), callIdText());
    object.insert(QLatin1String("callerUserId"), QString::number(m_callerUserId));
    object.insert(QLatin1String("calleeUserId"), QString::number(recipientUserId()));
    object.insert(QLatin1String("roomId"), QString::number(m_roomId));
    if (withCallerUserName && !m_callerUserName.isEmpty())
        object.insert(QLatin1String("callerUserName"), m_callerUserName);
    return object;
}
