/*
 * Declares a request that pairs a room id with a RoomPermissions value, and the response type that
 * reports the outcome.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "RoomPermissions.h"

namespace client_server_protocol {

// Replaces the permissions a public room lays over the basic room
// permissions for all its members.
class SetSpecificRoomPermissionsRequest : public Request
{
public:
    // Leaves the room id at 0; fromArgs returns this form for arguments it can't decode.
    SetSpecificRoomPermissionsRequest() : Request(NetworkMessageType::SetSpecificRoomPermissionsRequest) {}
    SetSpecificRoomPermissionsRequest(qint32 requestId, qint64 roomId, const RoomPermissions &specificRoomPermissions);

    static SetSpecificRoomPermissionsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    // Returns a reference into the request, so it must not outlive it.
    const RoomPermissions &specificRoomPermissions() const { return m_specificRoomPermissions; }

private:
    qint64 m_roomId = 0;
    RoomPermissions m_specificRoomPermissions;
};

// Its constructors and coding come from ErrorOnlyResponse; the message type argument sets it apart
// from other responses.
class SetSpecificRoomPermissionsResponse final
    : public ErrorOnlyResponse<SetSpecificRoomPermissionsResponse, NetworkMessageType::SetSpecificRoomPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
