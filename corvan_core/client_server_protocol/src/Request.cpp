/*
 * Gives requests their id, their null or filled state, the start of their debug text and a
 * process-wide source of new ids.
 */
#include "client_server_protocol/Request.h"

#include <atomic>

namespace client_server_protocol {

Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
{
}

Request::Request(NetworkMessageType type, qint32 requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

qint32 Request::nextRequestId()
{
    // Atomic signed arithmetic wraps, so after 2147483647 comes -2147483648.
    static std::atomic<qint32> counter{1};
    // fetch_add() returns the value before the addition, so the first call gives 1. Relaxed order
    // is enough, as the counter guards no other data.
    return counter.fetch_add(1, std::memory_order_relaxed);
}

ToStringBuilder Request::debugTextBuilder() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("requestId()"), QString::number(m_requestId));
    return builder;
}

} // namespace client_server_protocol
