#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

namespace network_message_processor_impl {

// The shape of the handlers that replace one basic permission set with the
// request's, unchecked; the engine announces only a set that differs. A
// subclass names its request, response and the engine's setter.
template<typename Request, typename Response, auto write>
class SetBasicPermissionsRequestHandler : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override
    {
        (this->server()->engine()->serverPropertyEngine()->*write)(this->m_request.permissions());
        return new Response(this->m_request.requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
