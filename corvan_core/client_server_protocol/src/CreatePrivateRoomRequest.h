#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the private room of the sender and another user, created when
// the two have none.
class CreatePrivateRoomRequest : public Request
{
public:
    CreatePrivateRoomRequest() : Request(NetworkMessageType::CreatePrivateRoomRequest) {}

    static CreatePrivateRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }

private:
    // Clients build this request; the server only decodes it.
    CreatePrivateRoomRequest(qint32 requestId, qint64 userId);

    qint64 m_userId = 0;
};

} // namespace client_server_protocol
