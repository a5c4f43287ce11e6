#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/DeleteTextMessageRequest.h"

namespace network_message_processor_impl {

// Deletes a message with its replies and attachments; an unknown id is the
// engine's to log, and the client hears no error.
class DeleteTextMessageRequestHandler : public RequestHandlerOf<client_server_protocol::DeleteTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
