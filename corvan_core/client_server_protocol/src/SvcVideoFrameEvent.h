#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "SvcVideoFrame.h"

namespace client_server_protocol {

// A scalable camera frame as one watching session receives it: trimmed to
// the layers its flow control allows, under an id of that session's own,
// which its client confirms.
class SvcVideoFrameEvent : public NetworkMessage
{
public:
    // Null: what the relay starts each receiver's event from.
    SvcVideoFrameEvent() : NetworkMessage(NetworkMessageType::SvcVideoFrameEvent, true) {}
    SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId, const SvcVideoFrame &svcVideoFrame);

    static SvcVideoFrameEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 senderUserId() const { return m_senderUserId; }
    const SvcVideoFrame &svcVideoFrame() const { return m_svcVideoFrame; }

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_senderUserId = 0;
    SvcVideoFrame m_svcVideoFrame;
};

} // namespace client_server_protocol
