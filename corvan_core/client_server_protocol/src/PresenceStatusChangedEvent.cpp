/*
 * Sends a map of user ids to presence statuses as a single byte array. NetworkMessageUtil does the
 * packing both ways, the same helpers that PresenceStatusesResponse uses, so the two messages
 * share one byte format. The debug text also borrows that class's map formatting.
 */
#include "client_server_protocol/PresenceStatusChangedEvent.h"

#include "client_server_protocol/PresenceStatusesResponse.h"
#include "MessageCodec.h"

#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

PresenceStatusChangedEvent::PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus> &presenceStatuses)
    : NetworkMessage(NetworkMessageType::PresenceStatusChangedEvent, false)
    , m_presenceStatuses(presenceStatuses)
{
}

PresenceStatusChangedEvent PresenceStatusChangedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto bytes = in.read<QByteArray>();
    // Covers the argument itself, not the bytes in it; the helper below unpacks those and its call
    // reports nothing back here.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PresenceStatusChangedEvent();
    }
    QMap<qint64, PresenceStatus> presenceStatuses;
    client_server_protocol_impl::NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &presenceStatuses);
    return PresenceStatusChangedEvent(presenceStatuses);
}

ArgList PresenceStatusChangedEvent::toArgs() const
{
    return messageArgs(
        client_server_protocol_impl::NetworkMessageUtil::presenceStatusesToByteArray(m_presenceStatuses));
}

QString PresenceStatusChangedEvent::toString() const
{
    // Built by hand: no m_isNull pair, and the class name is the type's name.
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    // A map with user 5 available ends in "[m_presenceStatuses={5:Available}]", and an empty one
    // in "[m_presenceStatuses={}]".
    return type().name() + QStringLiteral("[m_presenceStatuses=")
        + PresenceStatusesResponse::presenceStatusesText(m_presenceStatuses) + QLatin1Char(']');
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PresenceStatusChangedEvent);
