#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "TextMessage.h"

namespace client_server_protocol {

// Tells the members of a room of a changed message, as it is now.
class TextMessageUpdatedEvent : public NetworkMessage
{
public:
    TextMessageUpdatedEvent() : NetworkMessage(NetworkMessageType::TextMessageUpdatedEvent, true) {}
    explicit TextMessageUpdatedEvent(const TextMessage &textMessage);

    static TextMessageUpdatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const TextMessage &textMessage() const { return m_textMessage; }

private:
    TextMessage m_textMessage;
};

} // namespace client_server_protocol
