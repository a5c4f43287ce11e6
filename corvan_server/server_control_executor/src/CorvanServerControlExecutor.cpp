#include "CorvanServerControlExecutor.h"

#include "CorvanServerControlExecutorImpl.h"

CorvanServerControlExecutor::CorvanServerControlExecutor(QObject *parent)
    : QObject(parent)
{
}

CorvanServerControlExecutor *CorvanServerControlExecutor::create(Engine *, const HostPort &controlServer,
                                                                 const HostPort &, QObject *parent)
{
    return new server_control_executor_impl::CorvanServerControlExecutorImpl(controlServer, parent);
}
