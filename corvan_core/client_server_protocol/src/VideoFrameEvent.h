#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "CorvanVideoFrame.h"

namespace client_server_protocol {

// A camera frame of the intercom as a watching session receives it, with
// the sender's user.
class VideoFrameEvent : public NetworkMessage
{
public:
    VideoFrameEvent() : NetworkMessage(NetworkMessageType::VideoFrameEvent, true) {}
    VideoFrameEvent(qint64 senderUserId, const CorvanVideoFrame &videoFrame);

    static VideoFrameEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 senderUserId() const { return m_senderUserId; }
    const CorvanVideoFrame &videoFrame() const { return m_videoFrame; }

private:
    qint64 m_senderUserId = 0;
    CorvanVideoFrame m_videoFrame;
};

} // namespace client_server_protocol
