#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// A message that is answered by exactly one response with its request id.
class Request : public NetworkMessage
{
public:
    bool isRequest() const override { return true; }

    qint32 requestId() const { return m_requestId; }

    // 1, 2, 3, ... for the life of the process, from any thread; the ids
    // of requests that the server builds itself.
    static qint32 nextRequestId();

protected:
    explicit Request(NetworkMessageType type); // null, request id 0
    Request(NetworkMessageType type, qint32 requestId);

    // Debug text of the common request form: m_isNull, then requestId().
    ToStringBuilder debugTextBuilder() const;

private:
    qint32 m_requestId = 0;
};

} // namespace client_server_protocol
