#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// A window of a room's messages next to a boundary message: of the main
// thread (parent 0) or of the discussion under a top-level message.
class TextMessagesInRoomRequest : public Request
{
public:
    enum class Direction : qint32 { Previous = 0, Next = 1 };

    TextMessagesInRoomRequest() : Request(NetworkMessageType::TextMessagesInRoomRequest) {}
    TextMessagesInRoomRequest(qint32 requestId, qint64 roomId, qint64 parentTextMessageId,
                              qint64 boundaryTextMessageId, qint32 maxTextMessagesLimit, Direction direction);

    static TextMessagesInRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    qint64 boundaryTextMessageId() const { return m_boundaryTextMessageId; }
    qint32 maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }
    Direction direction() const { return m_direction; }

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    qint64 m_boundaryTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
    Direction m_direction = Direction::Previous;
};

} // namespace client_server_protocol
