#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessagesRequest.h"

namespace network_message_processor_impl {

// The messages with the given ids, of the requester's rooms only; the
// response keeps those that fit into a frame.
class TextMessagesRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
