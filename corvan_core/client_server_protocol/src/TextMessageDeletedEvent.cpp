/*
 * Carries the id of a deleted message as the single argument of an event. The id is all a receiver
 * gets: neither the room nor the text is included.
 */
#include "client_server_protocol/TextMessageDeletedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageDeletedEvent::TextMessageDeletedEvent(qint64 textMessageId)
    : NetworkMessage(NetworkMessageType::TextMessageDeletedEvent, false)
    , m_textMessageId(textMessageId)
{
}

TextMessageDeletedEvent TextMessageDeletedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto textMessageId = in.read<qint64>();
    // A failed read gives a default event with id 0. A 0 that was actually sent is accepted, so
    // the id alone does not reveal a failure.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageDeletedEvent();
    }
    return TextMessageDeletedEvent(textMessageId);
}

ArgList TextMessageDeletedEvent::toArgs() const
{
    return messageArgs(m_textMessageId);
}

QString TextMessageDeletedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageDeletedEvent);
