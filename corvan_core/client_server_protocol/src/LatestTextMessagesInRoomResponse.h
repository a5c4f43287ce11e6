#pragma once

#include "client_server_protocol/Response.h"

#include "AttachmentSet.h"
#include "TextMessageSet.h"

namespace client_server_protocol {

// The newest messages of a room with their attachments. Its error never
// travels; the handler keeps the set within the frame limit.
class LatestTextMessagesInRoomResponse : public Response
{
public:
    LatestTextMessagesInRoomResponse() : Response(NetworkMessageType::LatestTextMessagesInRoomResponse) {}
    LatestTextMessagesInRoomResponse(qint32 requestId, qint64 roomId, const TextMessageSet &textMessages,
                                     const AttachmentSet &attachments);

    static LatestTextMessagesInRoomResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const TextMessageSet &textMessages() const { return m_textMessages; }
    const AttachmentSet &attachments() const { return m_attachments; }

private:
    qint64 m_roomId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
};

} // namespace client_server_protocol
