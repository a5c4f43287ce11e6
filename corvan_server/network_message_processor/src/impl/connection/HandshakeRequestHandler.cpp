/*
 * Compares the client's protocol version with ProtocolVersion and answers in either case with the
 * server's version, id and message types; a mismatch only adds the error.
 */
#include "HandshakeRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"

#include "client_server_protocol/HandshakeResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *HandshakeRequestHandler::handle()
{
    const qint32 clientVersion = m_request.clientProtocolVersion();
    // Without a connection the version is not kept, but the answer is the same.
    if (TcpConnection *connection = tcpConnection())
        connection->setClientProtocolVersion(clientVersion);
    ResponseError error;
    if (clientVersion != ProtocolVersion) {
        // The second arg() fills both %2: client version 20 gives "client: 20" and "from 21 to
        // 21".
        error = ResponseError(QStringLiteral("Unsupported protocol version provided by client: %1; while server "
                                             "expects protocol version from %2 to %2")
                                  .arg(clientVersion)
                                  .arg(ProtocolVersion));
    }
    return new HandshakeResponse(m_request.requestId(), error, ProtocolVersion, ProtocolVersion, HostPort(),
                                 server()->engine()->serverPropertyEngine()->serverId(),
                                 NetworkMessageType::allTypes());
}

} // namespace network_message_processor_impl
