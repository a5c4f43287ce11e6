#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentChunkRequest.h"

namespace network_message_processor_impl {

// A piece of an attachment's file, any part that is stored, also during the
// upload.
class AttachmentChunkRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentChunkRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
