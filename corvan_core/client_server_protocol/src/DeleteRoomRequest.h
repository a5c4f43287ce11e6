#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Deletes a room with its messages, attachments and memberships.
class DeleteRoomRequest : public Request
{
public:
    DeleteRoomRequest() : Request(NetworkMessageType::DeleteRoomRequest) {}

    static DeleteRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }

private:
    // Clients build this request; the server only decodes it.
    DeleteRoomRequest(qint32 requestId, qint64 roomId);

    qint64 m_roomId = 0;
};

// The outcome of a deletion; also the error reply to a refused
// DeleteRoomRequest.
class DeleteRoomResponse final
    : public ErrorOnlyResponse<DeleteRoomResponse, NetworkMessageType::DeleteRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
