#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

namespace client_server_protocol {

// Tells the caller's session that the callee took the call.
class CallAcceptedEvent : public NetworkMessage
{
public:
    CallAcceptedEvent() : NetworkMessage(NetworkMessageType::CallAcceptedEvent, true) {}
    explicit CallAcceptedEvent(const QByteArray &callId);

    static CallAcceptedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QByteArray &callId() const { return m_callId; }

private:
    QByteArray m_callId;
};

} // namespace client_server_protocol
