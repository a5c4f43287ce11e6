#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"

namespace network_message_processor_impl {

// The summary checksum of each of the requester's rooms for the client's
// page size: a client fetches the pages only of the rooms that differ.
class TextMessageSummaryChecksumsRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessageSummaryChecksumsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
