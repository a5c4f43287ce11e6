#pragma once

#include "Permission.h"

#include "client_server_protocol/NetworkMessage.h"

#include <QObject>

class CorvanServer;
class NetworkMessageStatistician;
class RequestHandler;
class TcpConnection;

namespace network_message_processor_impl {

// The work behind NetworkMessageProcessor. Everything a client gets back
// from here is a handler's response, an error response or a
// ServerErrorEvent; nothing closes a connection or ends a session.
class NetworkMessageProcessorImpl : public QObject
{
public:
    NetworkMessageProcessorImpl(CorvanServer *server, QObject *parent);

    void onNetworkMessage(const client_server_protocol::NetworkMessage &message, TcpConnection *connection);
    void dispatch(const client_server_protocol::NetworkMessage &message, TcpConnection *connection);

    // Logs a denial with the operation and the user's name.
    Permission checkPermission(const client_server_protocol::NetworkMessage &message, qint64 userId) const;

    RequestHandler *createStatelessRequestHandler(const client_server_protocol::NetworkMessage &message) const;
    RequestHandler *createRequestHandler(const client_server_protocol::NetworkMessage &message, qint64 userId,
                                         const QByteArray &userSessionId) const;

    CorvanServer *server() const { return m_server; }

private:
    CorvanServer *m_server;
    NetworkMessageStatistician *m_statistician;
};

} // namespace network_message_processor_impl
