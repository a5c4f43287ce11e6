#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the two checksums over the user pictures the sender may see.
class UserPicturesChecksumRequest final
    : public IdOnlyRequest<UserPicturesChecksumRequest, NetworkMessageType::UserPicturesChecksumRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
