#pragma once

#include <QObject>

namespace client_server_protocol {
class NetworkMessage;
}
class CorvanServer;
class ServerPropertyChangedEngineEvent;

// Tells clients of changed settings: a basic permission set goes to every
// logged-in client, an option record to the administrators' clients only,
// and never with a stored secret. Called by the engine-event handler.
class ServerPropertyChangedEngineEventHandler : public QObject
{
    Q_OBJECT

public:
    ServerPropertyChangedEngineEventHandler(CorvanServer *server, QObject *parent);

    void handle(const ServerPropertyChangedEngineEvent &event);
    // Every administrator, whatever his status.
    void sendToAdministrators(const client_server_protocol::NetworkMessage &message);

private:
    CorvanServer *const m_server;
};
