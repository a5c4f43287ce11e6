#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/PingScoresRequest.h"

namespace network_message_processor_impl {

// Latency and jitter of every connected session of the users who share a
// room with the requester, one score per session.
class PingScoresRequestHandler final : public RequestHandlerOf<client_server_protocol::PingScoresRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
