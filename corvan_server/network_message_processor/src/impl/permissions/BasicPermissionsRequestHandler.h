#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

namespace network_message_processor_impl {

// The shape of the handlers that answer one basic permission set as
// stored, Inherited values included, all Granted when never written. A
// subclass names its request, response and the engine's getter.
template<typename Request, typename Response, auto read>
class BasicPermissionsRequestHandler : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override
    {
        return new Response(this->m_request.requestId(), (this->server()->engine()->serverPropertyEngine()->*read)());
    }
};

} // namespace network_message_processor_impl
