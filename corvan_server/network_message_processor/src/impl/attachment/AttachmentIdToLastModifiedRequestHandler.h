#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentIdToLastModifiedRequest.h"

namespace network_message_processor_impl {

// When each attachment of an id range of a room was last modified.
class AttachmentIdToLastModifiedRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentIdToLastModifiedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
