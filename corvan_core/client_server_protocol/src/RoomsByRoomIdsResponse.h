#pragma once

#include "client_server_protocol/Response.h"

#include "RoomSet.h"
#include "UserToRoomRelationSet.h"

namespace client_server_protocol {

// The asked rooms of which the sender is a member, and every membership of
// those rooms. Its error part is not on the wire.
class RoomsByRoomIdsResponse : public Response
{
public:
    RoomsByRoomIdsResponse() : Response(NetworkMessageType::RoomsByRoomIdsResponse) {}
    RoomsByRoomIdsResponse(qint32 requestId, const RoomSet &rooms, const UserToRoomRelationSet &userToRoomRelations);

    // Rooms of the same id, and memberships of the same user and room, are
    // kept once.
    static RoomsByRoomIdsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const RoomSet &rooms() const { return m_rooms; }
    const UserToRoomRelationSet &userToRoomRelations() const { return m_userToRoomRelations; }

private:
    RoomSet m_rooms;
    UserToRoomRelationSet m_userToRoomRelations;
};

} // namespace client_server_protocol
