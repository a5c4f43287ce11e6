#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// A user started or stopped typing in a room, on a new message or on an
// edit of one. Clients send it; the server relays it to the room.
class TypingStateBroadcast : public NetworkMessage
{
public:
    // The id of the edited message when the user writes a new one.
    static constexpr qint64 NewTextMessage = -1;

    TypingStateBroadcast() : NetworkMessage(NetworkMessageType::TypingStateBroadcast, true) {}

    // The edited message's id is read only from a list of more than three
    // arguments, else it is NewTextMessage.
    static TypingStateBroadcast fromArgs(const ArgList &args);
    // The edited message's id is written only when there is one.
    ArgList toArgs() const override;
    QString toString() const override;

    // The same broadcast told by the given user: the relay names the sender
    // whatever the client wrote.
    TypingStateBroadcast withUserId(qint64 userId) const;

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    bool isTyping() const { return m_isTyping; }
    qint64 editingTextMessageId() const { return m_editingTextMessageId; }

private:
    // Clients build this broadcast; the server only decodes it.
    TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping, qint64 editingTextMessageId);

    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    bool m_isTyping = false;
    qint64 m_editingTextMessageId = 0;
};

} // namespace client_server_protocol
