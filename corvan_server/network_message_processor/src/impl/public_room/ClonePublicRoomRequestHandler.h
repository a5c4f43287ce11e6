#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ClonePublicRoomRequest.h"

namespace network_message_processor_impl {

// Creates a public room under the name as sent with the members of another
// room and their own settings; the requester moderates the copy if he is
// among them. Neither the source's settings nor its messages are copied.
class ClonePublicRoomRequestHandler final
    : public RequestHandlerOf<client_server_protocol::ClonePublicRoomRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
