/*
 * Carries a request for a window of a room's messages to and from wire arguments. The object has
 * one field more than the wire form: the parent message is set through the constructor and shown
 * by toString, but is absent from both fromArgs and toArgs. The remaining fields travel in one
 * fixed order that both methods share. Arguments that cannot be read are logged and give a
 * default-constructed request.
 */
#include "client_server_protocol/TextMessagesInRoomRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessagesInRoomRequest::TextMessagesInRoomRequest(qint32 requestId, qint64 roomId, qint64 parentTextMessageId,
                                                     qint64 boundaryTextMessageId, qint32 maxTextMessagesLimit,
                                                     Direction direction)
    : Request(NetworkMessageType::TextMessagesInRoomRequest, requestId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_boundaryTextMessageId(boundaryTextMessageId)
    , m_maxTextMessagesLimit(maxTextMessagesLimit)
    , m_direction(direction)
{
}

TextMessagesInRoomRequest TextMessagesInRoomRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto boundaryTextMessageId = in.read<qint64>();
    const auto maxTextMessagesLimit = in.read<qint32>();
    // The direction travels as a bool and not as the number of the enum: true is Next and false is
    // Previous. A further Direction value would not fit into this form.
    const auto isNext = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagesInRoomRequest();
    }
    // Clients page only through the main thread; discussions are read
    // through the web API, which hands its request over without the wire.
    return TextMessagesInRoomRequest(requestId, roomId, 0, boundaryTextMessageId, maxTextMessagesLimit,
                                     isNext ? Direction::Next : Direction::Previous);
}

// Encoding and decoding again does not give back an equal request when a parent is set: a request
// with parent 7 comes back with parent 0, its other fields unchanged. The comparison with Next
// produces the bool that fromArgs expects as the fifth argument.
ArgList TextMessagesInRoomRequest::toArgs() const
{
    // The form clients send and fromArgs reads: the parent does not travel.
    return messageArgs(requestId(), m_roomId, m_boundaryTextMessageId, m_maxTextMessagesLimit,
                       m_direction == Direction::Next);
}

QString TextMessagesInRoomRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_parentTextMessageId"), QString::number(m_parentTextMessageId));
    builder.add(QStringLiteral("m_boundaryTextMessageId"), QString::number(m_boundaryTextMessageId));
    builder.add(QStringLiteral("m_maxTextMessagesLimit"), QString::number(m_maxTextMessagesLimit));
    builder.add(QStringLiteral("m_direction"),
                m_direction == Direction::Next ? QStringLiteral("Next") : QStringLiteral("Previous"));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagesInRoomRequest);
