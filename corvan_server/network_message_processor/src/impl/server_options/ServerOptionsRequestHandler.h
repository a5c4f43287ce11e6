#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"

namespace network_message_processor_impl {

// Answers one group of server options as stored (the defaults when
// absent). A record that holds secrets goes out without them: the
// administrator's client never needs a stored password or key back.
template<typename RequestClass, typename ResponseClass, auto Getter>
class ServerOptionsRequestHandler : public RequestHandlerOf<RequestClass>
{
public:
    using RequestHandlerOf<RequestClass>::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override
    {
        const auto stored = (this->server()->engine()->serverPropertyEngine()->*Getter)();
        if constexpr (requires { stored.withoutSecrets(); }) {
            return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError(),
                                     stored.withoutSecrets());
        } else {
            return new ResponseClass(this->m_request.requestId(), client_server_protocol::ResponseError(), stored);
        }
    }
};

} // namespace network_message_processor_impl
