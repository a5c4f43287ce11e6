/*
 * Writes the explanation of a received error event to the log as a warning; the executor stays
 * unnamed because nothing is answered.
 */
#include "ServerErrorEventHandler.h"

#include "server_control_protocol/ServerErrorEvent.h"

#include <QDebug>

namespace corvan_server_control_executor_impl {

void ServerErrorEventHandler::handle(const corvan_server_control_protocol::ServerErrorEvent &event,
                                     CorvanServerControlExecutorImpl *)
{
    qWarning() << event.explanation();
}

} // namespace corvan_server_control_executor_impl
