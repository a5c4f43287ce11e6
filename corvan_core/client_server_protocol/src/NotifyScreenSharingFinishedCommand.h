#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// The publisher's client ends the screen sharing of a room: the server
// withdraws the room's remote-control grants and tells the room.
class NotifyScreenSharingFinishedCommand : public NetworkMessage
{
public:
    NotifyScreenSharingFinishedCommand() : NetworkMessage(NetworkMessageType::NotifyScreenSharingFinishedCommand, true) {}
    explicit NotifyScreenSharingFinishedCommand(qint64 roomId);

    static NotifyScreenSharingFinishedCommand fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }

private:
    qint64 m_roomId = 0;
};

} // namespace client_server_protocol
