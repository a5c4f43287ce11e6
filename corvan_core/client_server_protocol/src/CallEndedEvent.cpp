/*
 * Moves a call id and an end reason between the typed event and its argument list. Unreadable
 * arguments give a null event, while an unknown reason only changes the reason.
 */
#include "client_server_protocol/CallEndedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CallEndedEvent::CallEndedEvent(const QByteArray &callId, CallEndReason reason)
    : NetworkMessage(NetworkMessageType::CallEndedEvent, false)
    , m_callId(callId)
    , m_reason(reason)
{
}

CallEndedEvent CallEndedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto callId = in.read<QByteArray>();
    // Held in 32 bits, sent in 8: the byte is read signed.
    const auto reason = in.read<qint8>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CallEndedEvent();
    }
    // A byte of 255 arrives here as -1, which is no listed reason, so the event keeps its call id
    // and reports Failed.
    return CallEndedEvent(callId, CallEndReason::fromInt(reason));
}

ArgList CallEndedEvent::toArgs() const
{
    // The cast matches the qint8 read in fromArgs; the listed reasons, 0 to 6, fit.
    return messageArgs(m_callId, qint8(m_reason.toInt()));
}

QString CallEndedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addHex(QStringLiteral("m_callId"), m_callId);
    builder.add(QStringLiteral("m_reason"), m_reason.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CallEndedEvent);
