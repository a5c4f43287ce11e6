/*
 * Carries one changed message to and from wire arguments, with TextMessageSerializer packing the
 * message into a single byte array. Being an event, it has no request id, and its first argument
 * is already the message. A decoded event passes false to NetworkMessage where the default
 * constructor, used after a failure, passes true.
 */
#include "client_server_protocol/TextMessageUpdatedEvent.h"

#include "MessageCodec.h"
#include "TextMessageSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageUpdatedEvent::TextMessageUpdatedEvent(const TextMessage &textMessage)
    : NetworkMessage(NetworkMessageType::TextMessageUpdatedEvent, false)
    , m_textMessage(textMessage)
{
}

TextMessageUpdatedEvent TextMessageUpdatedEvent::fromArgs(const ArgList &args)
{
    // The second argument is always empty and never read.
    MessageArgReader in(args);
    const auto textMessageBytes = in.read<QByteArray>();
    TextMessage textMessage;
    // The order matters: the serializer gets the bytes only if reading them succeeded, and
    // textMessage is used only if it accepts them.
    if (in.hasError() || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessage)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageUpdatedEvent();
    }
    return TextMessageUpdatedEvent(textMessage);
}

ArgList TextMessageUpdatedEvent::toArgs() const
{
    return messageArgs(TextMessageSerializer::toByteArray(m_textMessage), QByteArray());
}

QString TextMessageUpdatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessage"), m_textMessage.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageUpdatedEvent);
