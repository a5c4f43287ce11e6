/*
 * Dispatches decoded control messages by their type to static handlers. The executor's
 * incomingMessage signal leads to onNetworkMessage, which casts the message to its class and
 * passes the executor along so that a handler can answer or reach the engine. Types without a
 * handler end in one log line.
 */
#include "NetworkMessageProcessor.h"

#include "CorvanServerControlExecutorImpl.h"
#include "CreateOrUpdateAdminAccountCommandHandler.h"
#include "ServerErrorEventHandler.h"
#include "ServerInitialInfoRequestHandler.h"
#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "server_control_protocol/ServerErrorEvent.h"
#include "server_control_protocol/ServerInitialInfoRequest.h"

#include <QDebug>

namespace corvan_server_control_executor_impl {

using namespace corvan_server_control_protocol;

// Runs inside the executor's own member initialisers, before its ping timer exists, so it may
// store the pointer and connect but not use the executor yet.
NetworkMessageProcessor::NetworkMessageProcessor(CorvanServerControlExecutorImpl *executor)
    : QObject(executor)
    , m_executor(executor)
{
    connect(executor, &CorvanServerControlExecutorImpl::incomingMessage, this,
            &NetworkMessageProcessor::onNetworkMessage);
}

void NetworkMessageProcessor::onNetworkMessage(const NetworkMessage &message)
{
    // The decoder makes each type of these only from its own class.
    switch (message.type().value()) {
    case NetworkMessageType::ServerErrorEvent:
        ServerErrorEventHandler::handle(static_cast<const ServerErrorEvent &>(message), m_executor);
        return;
    // Accepted in silence: no ping is matched with its answer here.
    case NetworkMessageType::PingResponse:
        return;
    case NetworkMessageType::ServerInitialInfoRequest:
        ServerInitialInfoRequestHandler::handle(static_cast<const ServerInitialInfoRequest &>(message), m_executor);
        return;
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        CreateOrUpdateAdminAccountCommandHandler::handle(
            static_cast<const CreateOrUpdateAdminAccountCommand &>(message), m_executor);
        return;
    // Two of these are messages this side sends itself. Listing them instead of using a default
    // lets the compiler warn about a new type.
    case NetworkMessageType::Unknown:
    case NetworkMessageType::PingRequest:
    case NetworkMessageType::ServerInitialInfoResponse:
        break;
    }
    qCritical() << "Unexpected NetworkMessageType: " << message.type().toInt();
}

} // namespace corvan_server_control_executor_impl
