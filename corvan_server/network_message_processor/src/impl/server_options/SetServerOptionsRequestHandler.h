#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

namespace network_message_processor_impl {

// Stores one group of server options from the request. A member whose
// record holds a secret overrides recordToStore to keep the stored secret
// where the request leaves it out.
template<typename RequestClass, typename ResponseClass, auto Getter, auto Setter>
class SetServerOptionsRequestHandler : public RequestHandlerOf<RequestClass>
{
public:
    using RequestHandlerOf<RequestClass>::RequestHandlerOf;
    using Record = typename RequestClass::Record;

protected:
    virtual Record recordToStore(const Record &stored) const
    {
        Q_UNUSED(stored);
        return this->m_request.options();
    }

    client_server_protocol::Response *handle() override
    {
        ServerPropertyEngine *properties = this->server()->engine()->serverPropertyEngine();
        (properties->*Setter)(recordToStore((properties->*Getter)()));
        return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError());
    }
};

} // namespace network_message_processor_impl
