#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UpdateAttachmentStateRequest.h"

namespace network_message_processor_impl {

// Sets an attachment's state as the client says, until it is ready for
// download: that state is final.
class UpdateAttachmentStateRequestHandler : public RequestHandlerOf<client_server_protocol::UpdateAttachmentStateRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
