/*
 * Declares a request that ties a RoomPermissions value to a user and a room, and its response,
 * which is built wholly on ErrorOnlyResponse.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "RoomPermissions.h"

namespace client_server_protocol {

// Replaces the permissions laid over a room's permissions for one member.
class SetPersonalRoomPermissionsRequest : public Request
{
public:
    // The result of a failed fromArgs: the type is set and both ids stay 0.
    SetPersonalRoomPermissionsRequest() : Request(NetworkMessageType::SetPersonalRoomPermissionsRequest) {}
    // The user comes before the room. The compiler can't catch swapped ids, as they share one
    // type.
    SetPersonalRoomPermissionsRequest(qint32 requestId, qint64 userId, qint64 roomId,
                                      const RoomPermissions &personalRoomPermissions);

    static SetPersonalRoomPermissionsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const RoomPermissions &personalRoomPermissions() const { return m_personalRoomPermissions; }

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    RoomPermissions m_personalRoomPermissions;
};

// Inherits its constructors, so it needs no code here beyond the two template arguments.
class SetPersonalRoomPermissionsResponse final
    : public ErrorOnlyResponse<SetPersonalRoomPermissionsResponse, NetworkMessageType::SetPersonalRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
