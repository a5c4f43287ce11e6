/*
 * Holds the room and the user whose screen sharing ended, with a conversion to and from an
 * argument list.
 */
#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells a room's members that its publisher stopped sharing the screen.
class ScreenSharingFinishedEvent : public NetworkMessage
{
public:
    // The true here, against false in the other constructor, sets the result of a failed fromArgs
    // apart from an event that was read.
    ScreenSharingFinishedEvent() : NetworkMessage(NetworkMessageType::ScreenSharingFinishedEvent, true) {}
    ScreenSharingFinishedEvent(qint64 roomId, qint64 screenPublisherUserId);

    static ScreenSharingFinishedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

private:
    qint64 m_roomId = 0;
    qint64 m_screenPublisherUserId = 0;
};

} // namespace client_server_protocol
