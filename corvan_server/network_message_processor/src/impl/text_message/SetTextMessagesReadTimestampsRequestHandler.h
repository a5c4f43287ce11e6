#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

namespace network_message_processor_impl {

// Sets the requester's read marks: every message at the same instant, or
// each at its own time paired by position.
class SetTextMessagesReadTimestampsRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetTextMessagesReadTimestampsRequest>
{
public:
    // A time at or before this instant comes from a client's unset or wrong
    // clock.
    static constexpr qint64 EarliestReadUtcMillis = 1658610000000; // 2022-07-23 21:00:00 UTC

    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
