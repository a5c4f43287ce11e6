#pragma once

#include "server_control_protocol/NetworkMessage.h"

namespace corvan_server_control_protocol {

// A message that expects a Response carrying the same request id.
class Request : public NetworkMessage
{
public:
    Request(NetworkMessageType type, qint32 requestId);
    explicit Request(NetworkMessageType type); // null, request id 0

    qint32 requestId() const { return m_requestId; }

    // 1, 2, 3, ... for the life of the process; main thread only.
    static int nextRequestId();

private:
    qint32 m_requestId;
};

} // namespace corvan_server_control_protocol
