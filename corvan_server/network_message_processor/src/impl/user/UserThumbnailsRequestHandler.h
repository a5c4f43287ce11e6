#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UserThumbnailsRequest.h"

namespace network_message_processor_impl {

// The 64 x 64 thumbnails of the users' pictures, empty for a user without one.
class UserThumbnailsRequestHandler : public RequestHandlerOf<client_server_protocol::UserThumbnailsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
