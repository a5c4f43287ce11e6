#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentSummaryChecksumsRequest.h"

namespace network_message_processor_impl {

// The attachments' summary checksum of each of the requester's rooms for
// the client's page size.
class AttachmentSummaryChecksumsRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentSummaryChecksumsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
