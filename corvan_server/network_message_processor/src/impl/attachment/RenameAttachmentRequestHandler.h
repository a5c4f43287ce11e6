#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/RenameAttachmentRequest.h"

namespace network_message_processor_impl {

// Renames an attachment to the trimmed name, which may not be empty.
class RenameAttachmentRequestHandler : public RequestHandlerOf<client_server_protocol::RenameAttachmentRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
