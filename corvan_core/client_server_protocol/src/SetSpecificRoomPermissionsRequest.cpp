/*
 * Codes and prints a request that sets the permissions specific to one room. It names no user, as
 * the value applies to the room as a whole. toArgs writes the request id, room id and permissions,
 * and fromArgs must read them in that same order. On a decoding error the list is logged and a
 * default request takes its place.
 */
#include "client_server_protocol/SetSpecificRoomPermissionsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetSpecificRoomPermissionsRequest::SetSpecificRoomPermissionsRequest(qint32 requestId, qint64 roomId,
                                                                     const RoomPermissions &specificRoomPermissions)
    : Request(NetworkMessageType::SetSpecificRoomPermissionsRequest, requestId)
    , m_roomId(roomId)
    , m_specificRoomPermissions(specificRoomPermissions)
{
}

SetSpecificRoomPermissionsRequest SetSpecificRoomPermissionsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto specificRoomPermissions = in.read<RoomPermissions>();
    // Checked before the request is built, so a partly decoded one is never returned.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetSpecificRoomPermissionsRequest();
    }
    return SetSpecificRoomPermissionsRequest(requestId, roomId, specificRoomPermissions);
}

ArgList SetSpecificRoomPermissionsRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_specificRoomPermissions);
}

QString SetSpecificRoomPermissionsRequest::toString() const
{
    // Starts from the NetworkMessage builder by name; the request id isn't added here.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_specificRoomPermissions.toString()"), m_specificRoomPermissions.toString());
    return builder.toString();
}

} // namespace client_server_protocol

// Stands outside the namespace, after its closing brace, with unqualified class names.
CORVAN_MESSAGE_CLASS(SetSpecificRoomPermissionsRequest);
CORVAN_MESSAGE_CLASS(SetSpecificRoomPermissionsResponse);
