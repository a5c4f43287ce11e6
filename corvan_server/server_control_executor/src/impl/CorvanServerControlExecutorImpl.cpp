/*
 * Ties the control connection to the message handlers through Qt signals. A received payload is
 * decoded here and re-emitted as incomingMessage, which the processor dispatches by type; handlers
 * answer through sendNetworkMessage, which serialises the message and leaves the framing to the
 * connection. Construction already wires the signals and starts the ping timer, but the connection
 * is opened by start().
 */
#include "CorvanServerControlExecutorImpl.h"

#include "ClientConnection.h"
#include "NetworkMessageProcessor.h"
#include "server_control_protocol/PingRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

namespace corvan_server_control_executor_impl {

CorvanServerControlExecutorImpl::CorvanServerControlExecutorImpl(Engine *engine, const HostPort &controlServer,
                                                                 const HostPort &listenAddress, QObject *parent)
    : CorvanServerControlExecutor(parent)
    , m_engine(engine)
    , m_clientConnection(std::make_unique<ClientConnection>(controlServer))
    , m_serverListenHostPort(listenAddress)
    , m_networkMessageProcessor(new NetworkMessageProcessor(this))
    , m_pingTimer(new QTimer(this))
{
    connect(m_clientConnection.get(), &ClientConnection::incomingMessage, this,
            &CorvanServerControlExecutorImpl::onIncomingMessage);
    connect(m_clientConnection.get(), &ClientConnection::connectedToServer, this,
            &CorvanServerControlExecutorImpl::onConnectedToServer);
    m_pingTimer->setObjectName(QStringLiteral("pingTimer"));
    connect(m_pingTimer, &QTimer::timeout, this, &CorvanServerControlExecutorImpl::sendPingRequestToServer);
    m_pingTimer->start(PingIntervalMs);
}

// Defaulted here, where ClientConnection is a complete type: the header just forward-declares it,
// and the unique_ptr needs the full type to delete it.
CorvanServerControlExecutorImpl::~CorvanServerControlExecutorImpl() = default;

void CorvanServerControlExecutorImpl::start()
{
    m_clientConnection->start();
}

void CorvanServerControlExecutorImpl::sendNetworkMessage(const corvan_server_control_protocol::NetworkMessage &message)
{
    m_clientConnection->sendToServer(message.toByteArray());
}

void CorvanServerControlExecutorImpl::sendPingRequestToServer()
{
    using corvan_server_control_protocol::PingRequest;
    sendNetworkMessage(PingRequest(PingRequest::nextRequestId(), QDateTime::currentMSecsSinceEpoch(),
                                   QCoreApplication::applicationPid()));
}

void CorvanServerControlExecutorImpl::onConnectedToServer()
{
    // Pings at once instead of waiting for the next tick of the timer, which can be up to 30
    // seconds away.
    sendPingRequestToServer();
}

void CorvanServerControlExecutorImpl::onIncomingMessage(const QByteArray &message)
{
    using corvan_server_control_protocol::NetworkMessage;
    const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(message));
    if (!decoded) {
        qCritical() << "Cannot create Message from QByteArray";
        return;
    }
    // Receivers get a reference to an object that is deleted when this method returns, so they
    // must not keep it.
    emit incomingMessage(*decoded);
}

} // namespace corvan_server_control_executor_impl
