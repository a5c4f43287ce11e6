/*
 * Stores the id that ties an answer to its request; without an id the answer is null.
 */
#include "server_control_protocol/Response.h"

namespace corvan_server_control_protocol {

Response::Response(NetworkMessageType type, qint32 requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

} // namespace corvan_server_control_protocol
