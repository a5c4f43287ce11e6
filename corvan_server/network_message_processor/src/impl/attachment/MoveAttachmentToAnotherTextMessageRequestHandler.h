#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/MoveAttachmentToAnotherTextMessageRequest.h"

namespace network_message_processor_impl {

// Moves an attachment to another message; the engine checks both ids.
class MoveAttachmentToAnotherTextMessageRequestHandler : public RequestHandlerOf<client_server_protocol::MoveAttachmentToAnotherTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
