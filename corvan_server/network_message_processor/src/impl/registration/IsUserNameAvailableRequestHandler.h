#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/IsUserNameAvailableRequest.h"

namespace network_message_processor_impl {

// Tells whether a valid user name is still free. Before login it answers
// only while people may register themselves: otherwise anyone could learn
// which accounts exist.
class IsUserNameAvailableRequestHandler
    : public RequestHandlerOf<client_server_protocol::IsUserNameAvailableRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;

private:
    bool isRequesterLoggedIn() const;
};

} // namespace network_message_processor_impl
