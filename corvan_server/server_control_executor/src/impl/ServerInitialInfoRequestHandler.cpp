/*
 * Answers an initial info request with one response sent through the executor, built from the
 * process state and carrying the request's id so that the two can be matched.
 */
#include "ServerInitialInfoRequestHandler.h"

#include "CorvanServerControlExecutorImpl.h"
#include "server_control_protocol/ServerInitialInfoRequest.h"
#include "server_control_protocol/ServerInitialInfoResponse.h"

#include <QCoreApplication>
#include <QDir>

namespace corvan_server_control_executor_impl {

void ServerInitialInfoRequestHandler::handle(const corvan_server_control_protocol::ServerInitialInfoRequest &request,
                                             CorvanServerControlExecutorImpl *executor)
{
    const HostPort &listen = executor->serverListenHostPort();
    // A null listen address is reported as an empty host and port 0, whatever its fields hold.
    const bool isListening = !listen.m_isNull;
    executor->sendNetworkMessage(corvan_server_control_protocol::ServerInitialInfoResponse(
        request.requestId(), QCoreApplication::applicationPid(), QDir::currentPath(),
        isListening ? listen.m_host : QString(), isListening ? listen.m_port : quint16(0)));
}

} // namespace corvan_server_control_executor_impl
