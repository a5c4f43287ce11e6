#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/InitConnectionRequest.h"

namespace network_message_processor_impl {

// Binds a new connection to a session the client already holds, without
// another login: knowing the session id is the credential. Answers 0 only
// when the connection then belongs to that session.
class InitConnectionRequestHandler : public RequestHandlerOf<client_server_protocol::InitConnectionRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
