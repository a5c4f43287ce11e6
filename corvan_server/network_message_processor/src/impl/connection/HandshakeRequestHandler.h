#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/HandshakeRequest.h"

namespace network_message_processor_impl {

// Settles the protocol version and tells the client what the server
// understands. The version is kept on the connection even when it is not
// supported: the answer carries the error, and the client decides.
class HandshakeRequestHandler : public RequestHandlerOf<client_server_protocol::HandshakeRequest>
{
public:
    static constexpr qint16 ProtocolVersion = 21;

    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
