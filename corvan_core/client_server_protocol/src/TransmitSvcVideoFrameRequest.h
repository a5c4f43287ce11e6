#pragma once

#include "client_server_protocol/Request.h"

#include "SvcVideoFrame.h"

namespace client_server_protocol {

// One scalable camera frame of the intercom; each watching session gets it
// trimmed to the layers its flow control allows.
class TransmitSvcVideoFrameRequest : public Request
{
public:
    TransmitSvcVideoFrameRequest() : Request(NetworkMessageType::TransmitSvcVideoFrameRequest) {}

    static TransmitSvcVideoFrameRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const SvcVideoFrame &svcVideoFrame() const { return m_svcVideoFrame; }

private:
    // Clients build this request; the server only decodes it.
    TransmitSvcVideoFrameRequest(qint32 requestId, const SvcVideoFrame &svcVideoFrame);

    SvcVideoFrame m_svcVideoFrame;
};

} // namespace client_server_protocol
