#pragma once

#include <QObject>

namespace corvan_server_control_protocol {
class NetworkMessage;
}

namespace corvan_server_control_executor_impl {

class CorvanServerControlExecutorImpl;

// Hands each message from the control server to the handler of its type.
class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    // A child of the executor, listening to its incoming messages.
    explicit NetworkMessageProcessor(CorvanServerControlExecutorImpl *executor);

public slots:
    void onNetworkMessage(const corvan_server_control_protocol::NetworkMessage &message);

private:
    CorvanServerControlExecutorImpl *m_executor;
};

} // namespace corvan_server_control_executor_impl
