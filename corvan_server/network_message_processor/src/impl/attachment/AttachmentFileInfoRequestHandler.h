#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentFileInfoRequest.h"

namespace network_message_processor_impl {

// Whether an attachment's file is on the server, and how much of it.
class AttachmentFileInfoRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentFileInfoRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
