#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/PingTimesRequest.h"

namespace network_message_processor_impl {

// The newest round-trip times of every session of the users who share a
// room with the requester, one list per session, disconnected ones too.
class PingTimesRequestHandler final : public RequestHandlerOf<client_server_protocol::PingTimesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
