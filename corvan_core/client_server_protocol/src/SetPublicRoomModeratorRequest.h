#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Makes a member of a public room a moderator of it, or no longer one.
class SetPublicRoomModeratorRequest : public Request
{
public:
    SetPublicRoomModeratorRequest() : Request(NetworkMessageType::SetPublicRoomModeratorRequest) {}

    static SetPublicRoomModeratorRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 targetUserId() const { return m_targetUserId; }
    bool isModerator() const { return m_isModerator; }

private:
    // Clients build this request; the server only decodes it.
    SetPublicRoomModeratorRequest(qint32 requestId, qint64 roomId, qint64 targetUserId, bool isModerator);

    qint64 m_roomId = 0;
    qint64 m_targetUserId = 0;
    bool m_isModerator = false;
};

// The outcome of the change; also the error reply to a refused
// SetPublicRoomModeratorRequest.
class SetPublicRoomModeratorResponse final
    : public ErrorOnlyResponse<SetPublicRoomModeratorResponse, NetworkMessageType::SetPublicRoomModeratorResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
