#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "CorvanAudioFrame.h"

namespace client_server_protocol {

// One encoded audio frame of a client's call or intercom, sent only inside
// a UDP datagram of its session. Never compressed.
class TransmitAudioFrameCommand : public NetworkMessage
{
public:
    TransmitAudioFrameCommand() : NetworkMessage(NetworkMessageType::TransmitAudioFrameCommand, true) {}
    explicit TransmitAudioFrameCommand(const CorvanAudioFrame &audioFrame);

    static TransmitAudioFrameCommand fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const CorvanAudioFrame &audioFrame() const { return m_audioFrame; }

private:
    CorvanAudioFrame m_audioFrame;
};

} // namespace client_server_protocol
