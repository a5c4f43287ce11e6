#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells the members of a room that a message was deleted.
class TextMessageDeletedEvent : public NetworkMessage
{
public:
    TextMessageDeletedEvent() : NetworkMessage(NetworkMessageType::TextMessageDeletedEvent, true) {}
    explicit TextMessageDeletedEvent(qint64 textMessageId);

    static TextMessageDeletedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_textMessageId = 0;
};

} // namespace client_server_protocol
