#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SearchUserRequest.h"

namespace network_message_processor_impl {

// The first five users whose name holds the phrase, earliest match first.
class SearchUserRequestHandler : public RequestHandlerOf<client_server_protocol::SearchUserRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
