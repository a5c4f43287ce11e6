#pragma once

#include "server_control_protocol/NetworkMessage.h"

namespace corvan_server_control_protocol {

// The answer to the Request with the same request id; it has no error part.
class Response : public NetworkMessage
{
public:
    Response(NetworkMessageType type, qint32 requestId);
    explicit Response(NetworkMessageType type); // null, request id 0

    qint32 requestId() const { return m_requestId; }

private:
    qint32 m_requestId;
};

} // namespace corvan_server_control_protocol
