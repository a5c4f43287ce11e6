/*
 * Declares an event that owns its text message and is built from a message or from an argument
 * list.
 */
#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "TextMessage.h"

namespace client_server_protocol {

// Tells the members of a room of a new message.
class TextMessageCreatedEvent : public NetworkMessage
{
public:
    TextMessageCreatedEvent() : NetworkMessage(NetworkMessageType::TextMessageCreatedEvent, true) {}
    explicit TextMessageCreatedEvent(const TextMessage &textMessage);

    static TextMessageCreatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // The reference points into the event and must not outlive it.
    const TextMessage &textMessage() const { return m_textMessage; }

private:
    TextMessage m_textMessage;
};

} // namespace client_server_protocol
