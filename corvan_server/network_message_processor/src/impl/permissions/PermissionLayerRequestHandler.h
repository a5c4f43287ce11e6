#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"

#include "client_server_protocol/ResponseError.h"

class Engine;

namespace network_message_processor_impl {

// The shape of the handlers that replace the permission layer of one room,
// user or membership with the request's set, keeping everything else of
// it; the write is announced even when nothing changes. A subclass names
// its request and response and does the replacing.
template<typename Request, typename Response>
class PermissionLayerRequestHandler : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

protected:
    // The error names what was not found, and nothing is written then.
    virtual client_server_protocol::ResponseError replaceLayer(Engine *engine) const = 0;

    client_server_protocol::Response *handle() override
    {
        return new Response(this->m_request.requestId(), replaceLayer(this->server()->engine()));
    }
};

} // namespace network_message_processor_impl
