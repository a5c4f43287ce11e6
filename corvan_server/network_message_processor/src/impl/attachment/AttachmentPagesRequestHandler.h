#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentPagesRequest.h"

namespace network_message_processor_impl {

// A room's attachments cut into checksummed pages of the client's size.
class AttachmentPagesRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentPagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
