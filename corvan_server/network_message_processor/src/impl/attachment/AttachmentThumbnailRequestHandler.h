/*
 * Ties the thumbnail request to its handler: the constructors come from RequestHandlerOf, and
 * handle() is the one step this class adds.
 */
#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// The thumbnail file of an attachment.
class AttachmentThumbnailRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
