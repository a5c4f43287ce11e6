/*
 * Encodes and decodes the typing notice as three arguments or four, the last one present only for
 * an edit of an existing message. A relay can decode it, put the sender's id in with withUserId()
 * and encode the result again.
 */
#include "client_server_protocol/TypingStateBroadcast.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TypingStateBroadcast::TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping, qint64 editingTextMessageId)
    : NetworkMessage(NetworkMessageType::TypingStateBroadcast, false)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_isTyping(isTyping)
    , m_editingTextMessageId(editingTextMessageId)
{
}

TypingStateBroadcast TypingStateBroadcast::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto userId = in.read<qint64>();
    const auto roomId = in.read<qint64>();
    const auto isTyping = in.read<bool>();
    // A three-argument list such as 5, 9, true gives user 5 typing a new message in room 9; 5, 9,
    // true, 42 gives an edit of message 42. The size test comes before the read because a missing
    // argument is allowed here and must not count as an error.
    const auto editingTextMessageId = args.size() > 3 ? in.read<qint64>() : NewTextMessage;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TypingStateBroadcast();
    }
    return TypingStateBroadcast(userId, roomId, isTyping, editingTextMessageId);
}

ArgList TypingStateBroadcast::toArgs() const
{
    ArgList args = messageArgs(m_userId, m_roomId, m_isTyping);
    if (m_editingTextMessageId != NewTextMessage)
        args.appendInt64(m_editingTextMessageId);
    return args;
}

QString TypingStateBroadcast::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.addBool(QStringLiteral("m_isTyping"), m_isTyping);
    builder.add(QStringLiteral("m_editingTextMessageId"), QString::number(m_editingTextMessageId));
    return builder.toString();
}

TypingStateBroadcast TypingStateBroadcast::withUserId(qint64 userId) const
{
    // A null broadcast, such as fromArgs() returns on bad input, is passed back without the user
    // id.
    if (isNull())
        return *this;
    TypingStateBroadcast told = *this;
    told.m_userId = userId;
    return told;
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TypingStateBroadcast);
