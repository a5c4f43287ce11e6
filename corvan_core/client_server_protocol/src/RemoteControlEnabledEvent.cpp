/*
 * Carries the allowing user, the room and the set of users he allows, as two qint64 items and an
 * id list. The set travels as a plain list and is rebuilt as a FlatSet on arrival. Unlike a
 * refused list, which gives the null event, an empty one is a valid message with a meaning of its
 * own.
 */
#include "client_server_protocol/RemoteControlEnabledEvent.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

#include "ArgReader.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RemoteControlEnabledEvent::RemoteControlEnabledEvent(qint64 allowerUserId, qint64 roomId,
                                                     const FlatSet<qint64> &enabledUserIds)
    : NetworkMessage(NetworkMessageType::RemoteControlEnabledEvent, false)
    , m_allowerUserId(allowerUserId)
    , m_roomId(roomId)
    , m_enabledUserIds(enabledUserIds)
{
}

RemoteControlEnabledEvent RemoteControlEnabledEvent::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    // The allower precedes the room, as in toArgs. Both are qint64, so a swap on one side alone
    // would go unnoticed by the reader.
    const qint64 allowerUserId = reader.readInt64();
    const qint64 roomId = reader.readInt64();
    const QList<qint64> enabledUserIds = reader.readInt64List();
    // One check after the three reads is enough, as the values go nowhere before it.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return RemoteControlEnabledEvent();
    }
    // The ids 8, 3, 8 arrive as the set 3, 8.
    return RemoteControlEnabledEvent(allowerUserId, roomId, FlatSet<qint64>(enabledUserIds));
}

ArgList RemoteControlEnabledEvent::toArgs() const
{
    return messageArgs(m_allowerUserId, m_roomId, m_enabledUserIds.list());
}

QString RemoteControlEnabledEvent::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null event prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    // A null event shows -1 here and for the room, the defaults of the fields, and not 0 as in
    // many of the other messages.
    builder.add(QStringLiteral("m_allowerUserId"), QString::number(m_allowerUserId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_enabledUserIds"), NetworkMessageUtil::idSetText(m_enabledUserIds.list()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RemoteControlEnabledEvent);
