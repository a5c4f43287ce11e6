/*
 * Codes and prints a request that carries the set of users allowed remote control in a room. The
 * ids travel as a plain list and are held as a FlatSet, so fromArgs and toArgs convert between the
 * two. A list of arguments that can't be decoded is logged and gives a default request with room
 * id -1 and no users.
 */
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetRemoteControlEnabledRequest::SetRemoteControlEnabledRequest(qint32 requestId, qint64 roomId,
                                                               const FlatSet<qint64> &enabledUserIds)
    : Request(NetworkMessageType::SetRemoteControlEnabledRequest, requestId)
    , m_roomId(roomId)
    , m_enabledUserIds(enabledUserIds)
{
}

SetRemoteControlEnabledRequest SetRemoteControlEnabledRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // An empty list is a meaningful value, so it isn't treated as an error here.
    const auto enabledUserIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetRemoteControlEnabledRequest();
    }
    // Building the set drops repeats and sorts: the ids 7, 3, 7 become 3, 7. Encoding the result
    // again may therefore give a shorter list than the one received.
    return SetRemoteControlEnabledRequest(requestId, roomId, FlatSet<qint64>(enabledUserIds));
}

ArgList SetRemoteControlEnabledRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_enabledUserIds.list());
}

QString SetRemoteControlEnabledRequest::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null request prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    // Added by hand because this builder starts from the type name alone.
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_enabledUserIds"), NetworkMessageUtil::idSetText(m_enabledUserIds.list()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetRemoteControlEnabledRequest);
CORVAN_MESSAGE_CLASS(SetRemoteControlEnabledResponse);
