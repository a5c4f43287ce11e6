#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

namespace client_server_protocol {

// A screen frame of a publisher in a room, as the room's members receive
// it. Never compressed.
class ScreenVideoFrameEvent : public NetworkMessage
{
public:
    ScreenVideoFrameEvent() : NetworkMessage(NetworkMessageType::ScreenVideoFrameEvent, true) {}
    // Shares the bytes given: the relay passes the request's own.
    ScreenVideoFrameEvent(qint64 roomId, qint64 screenPublisherUserId, const QByteArray &screenVideoFrameData);

    static ScreenVideoFrameEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }
    const QByteArray &screenVideoFrameData() const { return m_screenVideoFrameData; }

private:
    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
    QByteArray m_screenVideoFrameData;
};

} // namespace client_server_protocol
