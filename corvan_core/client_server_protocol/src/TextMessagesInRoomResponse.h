#pragma once

#include "client_server_protocol/Response.h"

#include "AttachmentSet.h"
#include "TextMessageSet.h"

#include <QMap>

namespace client_server_protocol {

// The window of messages with their attachments and, per message, the
// number of messages in its discussion. Its error never travels; the
// handler keeps the window within the frame limit.
class TextMessagesInRoomResponse : public Response
{
public:
    TextMessagesInRoomResponse() : Response(NetworkMessageType::TextMessagesInRoomResponse) {}
    TextMessagesInRoomResponse(qint32 requestId, qint64 roomId, qint64 parentMessageId,
                               const TextMessageSet &textMessages, const AttachmentSet &attachments,
                               const QMap<qint64, qint32> &commentCountByMessageId);

    static TextMessagesInRoomResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 parentMessageId() const { return m_parentMessageId; }
    const TextMessageSet &textMessages() const { return m_textMessages; }
    const AttachmentSet &attachments() const { return m_attachments; }
    const QMap<qint64, qint32> &commentCountByMessageId() const { return m_commentCountByMessageId; }

private:
    qint64 m_roomId = 0;
    qint64 m_parentMessageId = 0;
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
    QMap<qint64, qint32> m_commentCountByMessageId;
};

} // namespace client_server_protocol
