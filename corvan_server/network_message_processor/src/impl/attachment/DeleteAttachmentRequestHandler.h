#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/DeleteAttachmentRequest.h"

namespace network_message_processor_impl {

// Deletes an attachment; its message goes with it when nothing is left of
// the message and the requester may delete it.
class DeleteAttachmentRequestHandler : public RequestHandlerOf<client_server_protocol::DeleteAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
