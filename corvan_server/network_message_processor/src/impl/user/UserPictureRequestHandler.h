#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UserPictureRequest.h"

namespace network_message_processor_impl {

// A user's picture, unless the client's copy has the stored change time.
class UserPictureRequestHandler : public RequestHandlerOf<client_server_protocol::UserPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
