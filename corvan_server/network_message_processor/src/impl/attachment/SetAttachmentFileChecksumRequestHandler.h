#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"

namespace network_message_processor_impl {

// Sets the checksum of the file a client is about to upload, once; the
// attachment then takes chunks.
class SetAttachmentFileChecksumRequestHandler : public RequestHandlerOf<client_server_protocol::SetAttachmentFileChecksumRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
