#include "CorvanServerControlExecutorImpl.h"

#include <QDebug>

namespace server_control_executor_impl {

CorvanServerControlExecutorImpl::CorvanServerControlExecutorImpl(const HostPort &controlServer, QObject *parent)
    : CorvanServerControlExecutor(parent)
    , m_controlServer(controlServer)
{
}

void CorvanServerControlExecutorImpl::start()
{
    qWarning() << "The control channel is not available yet; no connection to" << m_controlServer.toHostPortString();
}

} // namespace server_control_executor_impl
