#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

namespace client_server_protocol {

// One input event of a controlling user (the master) for the shared screen
// of the controlled user (the slave) in a room. Clients send it; the server
// forwards it unchanged to the slave's sessions that allow the master.
class RemoteUserInputEvent : public NetworkMessage
{
public:
    RemoteUserInputEvent() : NetworkMessage(NetworkMessageType::RemoteUserInputEvent, true) {}
    RemoteUserInputEvent(qint64 roomId, qint64 masterUserId, qint64 slaveUserId, const QByteArray &eventData);

    static RemoteUserInputEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 masterUserId() const { return m_masterUserId; }
    qint64 slaveUserId() const { return m_slaveUserId; }
    const QByteArray &eventData() const { return m_eventData; }

private:
    qint64 m_roomId = -1;
    qint64 m_masterUserId = -1;
    qint64 m_slaveUserId = -1;
    QByteArray m_eventData;
};

} // namespace client_server_protocol
