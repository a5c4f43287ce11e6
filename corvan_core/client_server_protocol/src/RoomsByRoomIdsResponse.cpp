/*
 * Packs rooms and their memberships into two separate byte arrays behind the request id, and
 * unpacks them in the same order. Decoding ends in the same constructor that builds a fresh
 * response, so both hold a default ResponseError, which toArgs leaves out.
 */
#include "client_server_protocol/RoomsByRoomIdsResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"
#include "RoomSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RoomsByRoomIdsResponse::RoomsByRoomIdsResponse(qint32 requestId, const RoomSet &rooms,
                                               const UserToRoomRelationSet &userToRoomRelations)
    : Response(NetworkMessageType::RoomsByRoomIdsResponse, requestId, ResponseError())
    , m_rooms(rooms)
    , m_userToRoomRelations(userToRoomRelations)
{
}

RoomsByRoomIdsResponse RoomsByRoomIdsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomBytes = in.read<QByteArray>();
    const auto relationBytes = in.read<QByteArray>();
    RoomSet rooms;
    QList<UserToRoomRelation> relations;
    // The tests run left to right and stop at the first failure, so the byte arrays are decoded
    // only once all three arguments were read. If the memberships fail after the rooms were
    // decoded, those rooms are dropped too: the caller gets a whole response or a default one.
    if (in.hasError() || !RoomSerializer::fromByteArray(roomBytes, &rooms)
        || !NetworkMessageUtil::fromByteArray(relationBytes, &relations)) {
        qCritical() << "Wrong args:" << args.toString();
        return RoomsByRoomIdsResponse();
    }
    return RoomsByRoomIdsResponse(requestId, rooms, UserToRoomRelationSet(relations));
}

ArgList RoomsByRoomIdsResponse::toArgs() const
{
    return messageArgs(requestId(), RoomSerializer::toByteArray(m_rooms),
                       NetworkMessageUtil::toByteArray(m_userToRoomRelations.relations()));
}

QString RoomsByRoomIdsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_rooms"), m_rooms.toString());
    builder.add(QStringLiteral("m_userToRoomRelations"), m_userToRoomRelations.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RoomsByRoomIdsResponse);
