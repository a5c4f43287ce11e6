/*
 * Carries a room id and a sender's user id to and from an argument list, in that order on both
 * sides. A failed decode logs the arguments and gives the default, null event.
 */
#include "client_server_protocol/NudgeEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

NudgeEvent::NudgeEvent(qint64 roomId, qint64 senderUserId)
    : NetworkMessage(NetworkMessageType::NudgeEvent, false)
    , m_roomId(roomId)
    , m_senderUserId(senderUserId)
{
}

NudgeEvent NudgeEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // Both items are qint64, so the reader can't notice a swap: with the list (7, 42), reading the
    // sender first would give sender 7 and room 42.
    const auto roomId = in.read<qint64>();
    const auto senderUserId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return NudgeEvent();
    }
    return NudgeEvent(roomId, senderUserId);
}

ArgList NudgeEvent::toArgs() const
{
    return messageArgs(m_roomId, m_senderUserId);
}

QString NudgeEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_senderUserId"), QString::number(m_senderUserId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(NudgeEvent);
