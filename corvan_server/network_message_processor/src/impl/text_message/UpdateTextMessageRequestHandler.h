#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UpdateTextMessageRequest.h"

namespace network_message_processor_impl {

// Replaces a message's type, markup, text and properties, keeping its
// reactions; the editor becomes its only reader.
class UpdateTextMessageRequestHandler : public RequestHandlerOf<client_server_protocol::UpdateTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
