/*
 * Carries one new text message as serialised bytes. toArgs writes two arguments, the message and
 * an empty byte array, while fromArgs needs just the first.
 */
#include "client_server_protocol/TextMessageCreatedEvent.h"

#include "MessageCodec.h"
#include "TextMessageSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageCreatedEvent::TextMessageCreatedEvent(const TextMessage &textMessage)
    : NetworkMessage(NetworkMessageType::TextMessageCreatedEvent, false)
    , m_textMessage(textMessage)
{
}

TextMessageCreatedEvent TextMessageCreatedEvent::fromArgs(const ArgList &args)
{
    // The second argument is always empty and never read.
    MessageArgReader in(args);
    const auto textMessageBytes = in.read<QByteArray>();
    TextMessage textMessage;
    // The bytes are parsed only when the argument itself was read. Either failure logs the whole
    // list and gives a default event, without the partly filled local message.
    if (in.hasError() || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessage)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageCreatedEvent();
    }
    return TextMessageCreatedEvent(textMessage);
}

ArgList TextMessageCreatedEvent::toArgs() const
{
    // The empty array keeps the list at two arguments, so removing it would change the shape of
    // the event.
    return messageArgs(TextMessageSerializer::toByteArray(m_textMessage), QByteArray());
}

QString TextMessageCreatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessage"), m_textMessage.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageCreatedEvent);
