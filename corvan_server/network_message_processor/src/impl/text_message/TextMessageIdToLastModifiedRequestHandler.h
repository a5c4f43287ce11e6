#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"

namespace network_message_processor_impl {

// When each message of an id range of a room was last modified.
class TextMessageIdToLastModifiedRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessageIdToLastModifiedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
