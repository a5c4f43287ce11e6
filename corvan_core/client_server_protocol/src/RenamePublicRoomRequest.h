#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Gives a public room a new name.
class RenamePublicRoomRequest : public Request
{
public:
    RenamePublicRoomRequest() : Request(NetworkMessageType::RenamePublicRoomRequest) {}

    static RenamePublicRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const QString &roomName() const { return m_roomName; }

private:
    // Clients build this request; the server only decodes it.
    RenamePublicRoomRequest(qint32 requestId, qint64 roomId, const QString &roomName);

    qint64 m_roomId = 0;
    QString m_roomName;
};

// The outcome of a renaming; also the error reply to a refused
// RenamePublicRoomRequest.
class RenamePublicRoomResponse final
    : public ErrorOnlyResponse<RenamePublicRoomResponse, NetworkMessageType::RenamePublicRoomResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
