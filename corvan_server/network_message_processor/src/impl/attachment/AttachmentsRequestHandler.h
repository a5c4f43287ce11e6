#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AttachmentsRequest.h"

namespace network_message_processor_impl {

// The attachments with the given ids; unknown ids are skipped.
class AttachmentsRequestHandler : public RequestHandlerOf<client_server_protocol::AttachmentsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
