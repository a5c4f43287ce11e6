#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Why the server did not serve a message of the client.
class ServerErrorEvent : public NetworkMessage
{
public:
    ServerErrorEvent() : NetworkMessage(NetworkMessageType::ServerErrorEvent, true) {}
    explicit ServerErrorEvent(const QString &explanation);

    static ServerErrorEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString explanation() const { return m_explanation; }

private:
    QString m_explanation;
};

} // namespace client_server_protocol
