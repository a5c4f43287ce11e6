#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/UserPicturesChecksumRequest.h"

namespace network_message_processor_impl {

// The pictures checksums over all users and over those who share a room with
// the requester: a client fetches pictures only when one differs from its own.
class UserPicturesChecksumRequestHandler : public RequestHandlerOf<client_server_protocol::UserPicturesChecksumRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
