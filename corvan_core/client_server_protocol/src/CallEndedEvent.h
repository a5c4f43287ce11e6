#pragma once

#include "client_server_protocol/CallEndReason.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

namespace client_server_protocol {

// Tells one session that a call is over, and why.
class CallEndedEvent : public NetworkMessage
{
public:
    CallEndedEvent() : NetworkMessage(NetworkMessageType::CallEndedEvent, true) {}
    CallEndedEvent(const QByteArray &callId, CallEndReason reason);

    // A reason outside the list reads as Failed and does not refuse the event.
    static CallEndedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QByteArray &callId() const { return m_callId; }
    CallEndReason reason() const { return m_reason; }

private:
    QByteArray m_callId;
    CallEndReason m_reason;
};

} // namespace client_server_protocol
