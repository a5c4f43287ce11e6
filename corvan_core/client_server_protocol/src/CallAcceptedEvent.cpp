/*
 * Turns a call id into an argument list and back. toArgs writes one byte array and fromArgs reads
 * that same one, so the two must change together. Arguments that fail to read are logged and give
 * a null event.
 */
#include "client_server_protocol/CallAcceptedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CallAcceptedEvent::CallAcceptedEvent(const QByteArray &callId)
    : NetworkMessage(NetworkMessageType::CallAcceptedEvent, false)
    , m_callId(callId)
{
}

CallAcceptedEvent CallAcceptedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto callId = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CallAcceptedEvent();
    }
    return CallAcceptedEvent(callId);
}

ArgList CallAcceptedEvent::toArgs() const
{
    return messageArgs(m_callId);
}

QString CallAcceptedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Printed as hex because the id is a byte array, not text.
    builder.addHex(QStringLiteral("m_callId"), m_callId);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CallAcceptedEvent);
