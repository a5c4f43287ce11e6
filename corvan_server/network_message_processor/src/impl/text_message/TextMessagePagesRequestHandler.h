#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessagePagesRequest.h"

namespace network_message_processor_impl {

// A room's messages cut into checksummed pages of the client's size, built
// on the thread pool.
class TextMessagePagesRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagePagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

} // namespace network_message_processor_impl
