#pragma once

#include "RequestHandlerOf.h"
#include "UserPicture.h"

#include "client_server_protocol/SetUserPictureRequest.h"

namespace network_message_processor_impl {

// Stores a user's picture as sent, or removes it when the data is empty.
class SetUserPictureRequestHandler : public RequestHandlerOf<client_server_protocol::SetUserPictureRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;

private:
    bool isStored(const UserPicture &stored) const;
};

} // namespace network_message_processor_impl
