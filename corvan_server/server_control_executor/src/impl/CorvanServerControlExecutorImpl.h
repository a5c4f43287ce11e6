#pragma once

#include "CorvanServerControlExecutor.h"
#include "server_control_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QTimer>

#include <memory>

namespace corvan_server_control_executor_impl {

class ClientConnection;
class NetworkMessageProcessor;

// Owns the control connection, pings the control server when connected and
// every 30 seconds, and hands every decoded message to the processor.
class CorvanServerControlExecutorImpl : public CorvanServerControlExecutor
{
    Q_OBJECT

public:
    static constexpr int PingIntervalMs = 30000;

    CorvanServerControlExecutorImpl(Engine *engine, const HostPort &controlServer, const HostPort &listenAddress,
                                    QObject *parent);
    ~CorvanServerControlExecutorImpl() override;

    void start() override;

    void sendNetworkMessage(const corvan_server_control_protocol::NetworkMessage &message);

    Engine *engine() const { return m_engine; }
    const HostPort &serverListenHostPort() const { return m_serverListenHostPort; }
    ClientConnection *clientConnection() const { return m_clientConnection.get(); }

signals:
    void incomingMessage(const corvan_server_control_protocol::NetworkMessage &message);

public slots:
    void sendPingRequestToServer();
    void onConnectedToServer();
    void onIncomingMessage(const QByteArray &message);

private:
    Engine *m_engine;
    std::unique_ptr<ClientConnection> m_clientConnection;
    HostPort m_serverListenHostPort;
    NetworkMessageProcessor *m_networkMessageProcessor;
    // Object name "pingTimer"; runs from construction, connected or not.
    QTimer *m_pingTimer;
};

} // namespace corvan_server_control_executor_impl
