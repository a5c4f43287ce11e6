#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// The newest messages of a room above a message id.
class LatestTextMessagesInRoomRequest : public Request
{
public:
    LatestTextMessagesInRoomRequest() : Request(NetworkMessageType::LatestTextMessagesInRoomRequest) {}

    static LatestTextMessagesInRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 greaterThanTextMessageId() const { return m_greaterThanTextMessageId; }
    qint32 maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }

private:
    // Clients build this request; the server only decodes it.
    LatestTextMessagesInRoomRequest(qint32 requestId, qint64 roomId, qint64 greaterThanTextMessageId,
                                    qint32 maxTextMessagesLimit);

    qint64 m_roomId = 0;
    qint64 m_greaterThanTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
};

} // namespace client_server_protocol
