/*
 * Forwards the message slot, the permission check and the handler factories to
 * NetworkMessageProcessorImpl, so callers depend on a small class only. What it does itself is
 * register a result type, answer the unsupported slot and clean up handlers at the end.
 */
#include "NetworkMessageProcessor.h"

#include "NetworkMessageProcessorImpl.h"
#include "RequestHandler.h"

using client_server_protocol::NetworkMessage;
using client_server_protocol::Request;
using network_message_processor_impl::NetworkMessageProcessorImpl;

NetworkMessageProcessor::NetworkMessageProcessor(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_impl(new NetworkMessageProcessorImpl(server, parent))
{
    // Lets RequestResult, the return type of a slot, be found by name at run time.
    qRegisterMetaType<RequestResult>("RequestResult");
}

NetworkMessageProcessor::~NetworkMessageProcessor()
{
    // Handlers still waiting for a later step have no other owner. Only those initialised with
    // this server are deleted.
    RequestHandler::deleteAllOf(m_server);
}

Permission NetworkMessageProcessor::checkPermission(const NetworkMessage &message, qint64 userId) const
{
    return m_impl->checkPermission(message, userId);
}

CorvanServer *NetworkMessageProcessor::server() const
{
    return m_impl->server();
}

RequestHandler *NetworkMessageProcessor::createStatelessRequestHandler(const NetworkMessage &message) const
{
    return m_impl->createStatelessRequestHandler(message);
}

RequestHandler *NetworkMessageProcessor::createRequestHandler(const NetworkMessage &message, qint64 userId,
                                                              const QByteArray &userSessionId) const
{
    return m_impl->createRequestHandler(message, userId, userSessionId);
}

void NetworkMessageProcessor::onNetworkMessage(const NetworkMessage &networkMessage, TcpConnection *connection)
{
    m_impl->onNetworkMessage(networkMessage, connection);
}

RequestResult NetworkMessageProcessor::handleStatelessRequest(const Request &, qint64)
{
    return {nullptr, QStringLiteral("Unsupported")};
}
