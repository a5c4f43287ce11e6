/*
 * Turns the request for a room's newest messages into four arguments and back: request id, room
 * id, the message id to start above, and the largest number of messages wanted. The values pass
 * through as they are; choosing the messages happens elsewhere. An unreadable list is logged and
 * gives a default-constructed request, whose ids and limit are 0.
 */
#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

LatestTextMessagesInRoomRequest::LatestTextMessagesInRoomRequest(qint32 requestId, qint64 roomId,
                                                                 qint64 greaterThanTextMessageId,
                                                                 qint32 maxTextMessagesLimit)
    : Request(NetworkMessageType::LatestTextMessagesInRoomRequest, requestId)
    , m_roomId(roomId)
    , m_greaterThanTextMessageId(greaterThanTextMessageId)
    , m_maxTextMessagesLimit(maxTextMessagesLimit)
{
}

LatestTextMessagesInRoomRequest LatestTextMessagesInRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto greaterThanTextMessageId = in.read<qint64>();
    // The limit is read as 32 bits, unlike the two 64-bit ids before it; the type here must match
    // the field that toArgs writes.
    const auto maxTextMessagesLimit = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return LatestTextMessagesInRoomRequest();
    }
    // The room id and the message id share a type, so the compiler won't notice if they are
    // swapped.
    return LatestTextMessagesInRoomRequest(requestId, roomId, greaterThanTextMessageId, maxTextMessagesLimit);
}

ArgList LatestTextMessagesInRoomRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_greaterThanTextMessageId, m_maxTextMessagesLimit);
}

QString LatestTextMessagesInRoomRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_greaterThanTextMessageId"), QString::number(m_greaterThanTextMessageId));
    builder.add(QStringLiteral("m_maxTextMessagesLimit"), QString::number(m_maxTextMessagesLimit));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(LatestTextMessagesInRoomRequest);
