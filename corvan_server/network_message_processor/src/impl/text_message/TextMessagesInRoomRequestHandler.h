#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessagesInRoomRequest.h"

namespace network_message_processor_impl {

// One page of a room's top-level messages or of a discussion, read from a
// boundary forwards or backwards, with the attachments and the reply
// count of each message.
class TextMessagesInRoomRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagesInRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
