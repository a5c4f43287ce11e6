/*
 * Codes and prints a request that gives one user personal permissions in one room. The argument
 * list holds the request id, user id, room id and permissions, in that order, for both toArgs and
 * fromArgs. If any of them fails to decode, the whole list is logged and dropped for a default
 * request.
 */
#include "client_server_protocol/SetPersonalRoomPermissionsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetPersonalRoomPermissionsRequest::SetPersonalRoomPermissionsRequest(qint32 requestId, qint64 userId, qint64 roomId,
                                                                     const RoomPermissions &personalRoomPermissions)
    : Request(NetworkMessageType::SetPersonalRoomPermissionsRequest, requestId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_personalRoomPermissions(personalRoomPermissions)
{
}

SetPersonalRoomPermissionsRequest SetPersonalRoomPermissionsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto roomId = in.read<qint64>();
    const auto personalRoomPermissions = in.read<RoomPermissions>();
    // A failure in the last value also discards the ids read before it, the request id included.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetPersonalRoomPermissionsRequest();
    }
    return SetPersonalRoomPermissionsRequest(requestId, userId, roomId, personalRoomPermissions);
}

ArgList SetPersonalRoomPermissionsRequest::toArgs() const
{
    // Both ids are qint64, so swapping them here but not in fromArgs would still compile and would
    // exchange user and room.
    return messageArgs(requestId(), m_userId, m_roomId, m_personalRoomPermissions);
}

// The room comes before the user here, unlike on the wire.
QString SetPersonalRoomPermissionsRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_personalRoomPermissions.toString()"), m_personalRoomPermissions.toString());
    return builder.toString();
}

} // namespace client_server_protocol

// Both classes are named here, since the response has no source file of its own.
CORVAN_MESSAGE_CLASS(SetPersonalRoomPermissionsRequest);
CORVAN_MESSAGE_CLASS(SetPersonalRoomPermissionsResponse);
