#include "client_server_protocol/LatestTextMessagesInRoomResponse.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"
#include "TextMessageSerializer.h"

#include <limits>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

LatestTextMessagesInRoomResponse::LatestTextMessagesInRoomResponse(qint32 requestId, qint64 roomId,
                                                                   const TextMessageSet &textMessages,
                                                                   const AttachmentSet &attachments)
    : Response(NetworkMessageType::LatestTextMessagesInRoomResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_textMessages(textMessages)
    , m_attachments(attachments)
{
}

LatestTextMessagesInRoomResponse LatestTextMessagesInRoomResponse::fromArgs(const ArgList &args)
{
    // Read by index: the argument at 3 belongs to no field and may be of
    // any type, but the attachments at 4 must be there.
    qint32 requestId = 0;
    qint64 roomId = 0;
    QByteArray textMessageBytes;
    QByteArray attachmentBytes;
    TextMessageSet textMessages;
    AttachmentSet attachments;
    if (!args.getInt32(0, &requestId) || !args.getInt64(1, &roomId) || !args.getByteArray(2, &textMessageBytes)
        || !args.getByteArray(4, &attachmentBytes)
        || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)) {
        qCritical() << "Wrong args:" << args.toString();
        return LatestTextMessagesInRoomResponse();
    }
    return LatestTextMessagesInRoomResponse(requestId, roomId, textMessages, attachments);
}

ArgList LatestTextMessagesInRoomResponse::toArgs() const
{
    // Whole: the request handler has kept the set within the frame limit.
    // The empty ByteArray before the attachments belongs to no field.
    return messageArgs(requestId(), m_roomId,
                       TextMessageSerializer::toByteArray(m_textMessages, std::numeric_limits<int>::max(), nullptr),
                       QByteArray(), AttachmentSerializer::toByteArray(m_attachments));
}

QString LatestTextMessagesInRoomResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_textMessages.size()"), QString::number(m_textMessages.size()));
    builder.add(QStringLiteral("m_attachments.size()"), QString::number(m_attachments.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(LatestTextMessagesInRoomResponse);
