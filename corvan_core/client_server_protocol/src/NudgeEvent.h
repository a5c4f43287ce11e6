#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells a nudged member who nudged him, and in which room.
class NudgeEvent : public NetworkMessage
{
public:
    NudgeEvent() : NetworkMessage(NetworkMessageType::NudgeEvent, true) {}
    NudgeEvent(qint64 roomId, qint64 senderUserId);

    static NudgeEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

} // namespace client_server_protocol
