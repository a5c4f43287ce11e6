#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "CorvanAudioFrame.h"

namespace client_server_protocol {

// An audio frame relayed by the server to the sessions that listen, in a
// UDP datagram of each, naming the sending user and its audio channel.
// Never compressed.
class AudioFrameEvent : public NetworkMessage
{
public:
    AudioFrameEvent() : NetworkMessage(NetworkMessageType::AudioFrameEvent, true) {}
    AudioFrameEvent(qint64 senderUserId, qint32 audioChannelId, const CorvanAudioFrame &audioFrame);

    static AudioFrameEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 senderUserId() const { return m_senderUserId; }
    qint32 audioChannelId() const { return m_audioChannelId; }
    const CorvanAudioFrame &audioFrame() const { return m_audioFrame; }

private:
    qint64 m_senderUserId = 0;
    qint32 m_audioChannelId = 0;
    CorvanAudioFrame m_audioFrame;
};

} // namespace client_server_protocol
