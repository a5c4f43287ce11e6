#pragma once

#include "CorvanServerControlExecutor.h"

namespace server_control_executor_impl {

// Stand-in until the control channel is built: connects nowhere.
class CorvanServerControlExecutorImpl : public CorvanServerControlExecutor
{
    Q_OBJECT

public:
    CorvanServerControlExecutorImpl(const HostPort &controlServer, QObject *parent);

    void start() override;

private:
    HostPort m_controlServer;
};

} // namespace server_control_executor_impl
