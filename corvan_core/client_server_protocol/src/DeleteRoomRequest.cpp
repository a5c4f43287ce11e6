/*
 * Converts a room deletion request to and from the two arguments requestId and roomId, in that
 * order.
 */
#include "client_server_protocol/DeleteRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

DeleteRoomRequest::DeleteRoomRequest(qint32 requestId, qint64 roomId)
    : Request(NetworkMessageType::DeleteRoomRequest, requestId)
    , m_roomId(roomId)
{
}

DeleteRoomRequest DeleteRoomRequest::fromArgs(const ArgList &args)
{
    // Int32 then Int64, matching toArgs(); a change to one method needs the same change in the
    // other.
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Malformed arguments are logged and yield a default request with roomId() 0.
        return DeleteRoomRequest();
    }
    // The filling constructor is private, and this static member can reach it.
    return DeleteRoomRequest(requestId, roomId);
}

ArgList DeleteRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId);
}

QString DeleteRoomRequest::toString() const
{
    // No requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(DeleteRoomRequest);
CORVAN_MESSAGE_CLASS(DeleteRoomResponse);
