#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// Stores an attachment's thumbnail as sent and marks the attachment as
// having one.
class SetAttachmentThumbnailRequestHandler : public RequestHandlerOf<client_server_protocol::SetAttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
