/*
 * Turns the ringing event into a list of three arguments and back. No request id leads the list,
 * as it does in the requests. Reading goes by position, so fromArgs and toArgs must keep the same
 * order.
 */
#include "client_server_protocol/IncomingCallEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The false marks a filled event; the default constructor, whose result fromArgs returns after a
// failed read, passes true.
IncomingCallEvent::IncomingCallEvent(const QByteArray &callId, qint64 roomId, qint64 callerUserId)
    : NetworkMessage(NetworkMessageType::IncomingCallEvent, false)
    , m_callId(callId)
    , m_roomId(roomId)
    , m_callerUserId(callerUserId)
{
}

IncomingCallEvent IncomingCallEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto callId = in.read<QByteArray>();
    const auto roomId = in.read<qint64>();
    const auto callerUserId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return IncomingCallEvent();
    }
    return IncomingCallEvent(callId, roomId, callerUserId);
}

ArgList IncomingCallEvent::toArgs() const
{
    return messageArgs(m_callId, m_roomId, m_callerUserId);
}

QString IncomingCallEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The call id is raw bytes, so it is printed as hex.
    builder.addHex(QStringLiteral("m_callId"), m_callId);
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_callerUserId"), QString::number(m_callerUserId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(IncomingCallEvent);
