/*
 * Carries a set of messages to and from wire arguments, limited in size on the way out. toArgs
 * passes the serializer a byte budget and learns how many messages were written, so a decoded
 * response can hold fewer messages than the one encoded. fromArgs reads the request id and the
 * message bytes and falls back to a default-constructed response if either fails.
 */
#include "client_server_protocol/TextMessagesResponse.h"

#include "client_server_protocol/TextMessageFrameBudget.h"

#include "MessageCodec.h"
#include "TextMessageSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessagesResponse::TextMessagesResponse(qint32 requestId, const TextMessageSet &textMessages)
    : Response(NetworkMessageType::TextMessagesResponse, requestId, ResponseError())
    , m_textMessages(textMessages)
{
}

TextMessagesResponse TextMessagesResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageBytes = in.read<QByteArray>();
    TextMessageSet textMessages;
    if (in.hasError() || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagesResponse();
    }
    return TextMessagesResponse(requestId, textMessages);
}

ArgList TextMessagesResponse::toArgs() const
{
    // Cut to what fits into a frame; only the warning tells of the cut.
    int written = 0;
    // The serializer reports through written how many messages it took. With 50 messages and 42
    // written, the warning below names 8.
    const QByteArray textMessageBytes
        = TextMessageSerializer::toByteArray(m_textMessages, TextMessageFrameBudget::MaxBytes, &written);
    if (written < m_textMessages.size())
        qWarning() << m_textMessages.size() - written
                   << "TextMessages were not serialized due to buffer overflow.";
    // The trailing empty ByteArray belongs to no field; clients expect it.
    return messageArgs(requestId(), textMessageBytes, QByteArray());
}

QString TextMessagesResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Counts the messages held, not those that toArgs would write within the budget.
    builder.add(QStringLiteral("m_textMessages.size()"), QString::number(m_textMessages.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagesResponse);
