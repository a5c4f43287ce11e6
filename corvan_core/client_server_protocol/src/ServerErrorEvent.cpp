/*
 * Carries a single text, the server's explanation, between object and argument list. There is no
 * request id among the arguments, so the event has no field that ties it to one message of the
 * client.
 */
#include "client_server_protocol/ServerErrorEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// False marks an event with content; the default constructor, whose result a failed decode
// returns, passes true.
ServerErrorEvent::ServerErrorEvent(const QString &explanation)
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, false)
    , m_explanation(explanation)
{
}

ServerErrorEvent ServerErrorEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto explanation = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerErrorEvent();
    }
    return ServerErrorEvent(explanation);
}

ArgList ServerErrorEvent::toArgs() const
{
    return messageArgs(m_explanation);
}

QString ServerErrorEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_explanation"), m_explanation);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ServerErrorEvent);
