#pragma once

#include "client_server_protocol/Request.h"

#include "CorvanVideoFrame.h"

namespace client_server_protocol {

// One encoded camera frame of the intercom, relayed as a VideoFrameEvent to
// the sessions that watch the rooms the sender streams to.
class TransmitVideoFrameRequest : public Request
{
public:
    TransmitVideoFrameRequest() : Request(NetworkMessageType::TransmitVideoFrameRequest) {}

    static TransmitVideoFrameRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const CorvanVideoFrame &videoFrame() const { return m_videoFrame; }

private:
    // Clients build this request; the server only decodes it.
    TransmitVideoFrameRequest(qint32 requestId, const CorvanVideoFrame &videoFrame);

    CorvanVideoFrame m_videoFrame;
};

} // namespace client_server_protocol
