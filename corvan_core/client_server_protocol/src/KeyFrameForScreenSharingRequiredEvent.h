#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells a screen publisher that a viewer of the room needs a key frame.
class KeyFrameForScreenSharingRequiredEvent : public NetworkMessage
{
public:
    KeyFrameForScreenSharingRequiredEvent() : NetworkMessage(NetworkMessageType::KeyFrameForScreenSharingRequiredEvent, true) {}
    explicit KeyFrameForScreenSharingRequiredEvent(qint64 roomId);

    static KeyFrameForScreenSharingRequiredEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }

private:
    qint64 m_roomId = -1;
};

} // namespace client_server_protocol
