/*
 * Answers a health request by gathering the probe's sample, the uptime and the pools' counts from
 * the running server into one response. Nothing on the server is changed.
 */
#include "ServerHealthRequestHandler.h"

#include "connection/HandshakeRequestHandler.h"

#include "CorvanServer.h"
#include "CorvanServerHealthProbe.h"
#include "TcpConnectionPool.h"
#include "UserSessionPool.h"
#include "client_server_protocol/ServerHealthResponse.h"

#include <QCoreApplication>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *ServerHealthRequestHandler::handle()
{
    CorvanServer *corvanServer = server();
    // The constant that the handshake handler declares goes out as both ends of the range, so the
    // client is told of exactly one protocol version.
    constexpr qint16 protocolVersion = HandshakeRequestHandler::ProtocolVersion;
    return new ServerHealthResponse(m_request.requestId(), corvanServer->healthProbe()->serverHealth(),
                                    QCoreApplication::applicationVersion(), protocolVersion, protocolVersion,
                                    corvanServer->uptimeInMillis(),
                                    corvanServer->tcpConnectionPool()->connectionCount(),
                                    corvanServer->userSessionPool()->userSessionCount());
}

} // namespace network_message_processor_impl
