#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/CreateAttachmentRequest.h"

namespace network_message_processor_impl {

// A new attachment of a message, or of the requester's newest message in
// the room; the message counts as read by the requester alone again.
class CreateAttachmentRequestHandler : public RequestHandlerOf<client_server_protocol::CreateAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
