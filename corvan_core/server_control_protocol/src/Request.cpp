/*
 * Sets up the request id and null state of requests and hands out new ids; the constructors never
 * draw an id themselves.
 */
#include "server_control_protocol/Request.h"

namespace corvan_server_control_protocol {

namespace {
// Shared by all request classes, so ids do not repeat between them while the counter runs upwards.
int requestIdCounter = 1;
} // namespace

Request::Request(NetworkMessageType type, qint32 requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

int Request::nextRequestId()
{
    return requestIdCounter++;
}

} // namespace corvan_server_control_protocol
