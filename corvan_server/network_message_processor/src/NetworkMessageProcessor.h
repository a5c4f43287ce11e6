#pragma once

#include "Permission.h"
#include "RequestResult.h"

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/Request.h"

#include <QObject>

class CorvanServer;
class RequestHandler;
class TcpConnection;

namespace network_message_processor_impl {
class NetworkMessageProcessorImpl;
}

// Turns every client message into work: serves the requests allowed before
// login, demands a session for the rest, checks the permission and runs the
// request's handler. Also gives the web API the same permission check and
// handler factories. Main thread only.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    // The implementation is another child of parent, so both go with it.
    NetworkMessageProcessor(CorvanServer *server, QObject *parent);
    // Takes the request handlers of the server along.
    ~NetworkMessageProcessor() override;

    // Logs a denial.
    Permission checkPermission(const client_server_protocol::NetworkMessage &message, qint64 userId) const;
    CorvanServer *server() const;

    // The factories for the web API: the handler has no connection. The
    // caller owns it until startAndDeleteLater and checks the permission
    // itself first.
    RequestHandler *createStatelessRequestHandler(const client_server_protocol::NetworkMessage &message) const;
    RequestHandler *createRequestHandler(const client_server_protocol::NetworkMessage &message, qint64 userId,
                                         const QByteArray &userSessionId) const;

public slots:
    // Processes one client message synchronously; keeps nothing of it.
    void onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage, TcpConnection *connection);
    // Not supported: no response, the text "Unsupported".
    RequestResult handleStatelessRequest(const client_server_protocol::Request &request, qint64 userId);

private:
    CorvanServer *m_server;
    network_message_processor_impl::NetworkMessageProcessorImpl *m_impl;
};
