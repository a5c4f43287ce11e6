/*
 * Creates the server control channel behind its abstract base class, so callers need not know the
 * implementation. create() only builds the object with new and hands parent on; start() is a
 * separate call.
 */
#include "CorvanServerControlExecutor.h"

#include "CorvanServerControlExecutorImpl.h"

CorvanServerControlExecutor::CorvanServerControlExecutor(QObject *parent)
    : QObject(parent)
{
}

CorvanServerControlExecutor *CorvanServerControlExecutor::create(Engine *engine, const HostPort &controlServer,
                                                                 const HostPort &listenAddress, QObject *parent)
{
    return new corvan_server_control_executor_impl::CorvanServerControlExecutorImpl(engine, controlServer,
                                                                                     listenAddress, parent);
}
