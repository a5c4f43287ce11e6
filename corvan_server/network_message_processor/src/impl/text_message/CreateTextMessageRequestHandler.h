#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/CreateTextMessageRequest.h"

namespace network_message_processor_impl {

// Posts the requester's message: the author is always the requester. A
// message the engine refuses is answered as an error, never with an id.
class CreateTextMessageRequestHandler : public RequestHandlerOf<client_server_protocol::CreateTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
