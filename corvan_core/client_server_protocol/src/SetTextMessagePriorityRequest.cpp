/*
 * Carries a request to set a message's priority between its object form and a positional argument
 * list, and prints it for logs. fromArgs and toArgs mirror each other: request id, message id,
 * priority. A list that cannot be read yields a default-constructed request, so callers get an
 * object either way.
 */
#include "client_server_protocol/SetTextMessagePriorityRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetTextMessagePriorityRequest::SetTextMessagePriorityRequest(qint32 requestId, qint64 textMessageId,
                                                             TextMessagePriority textMessagePriority)
    : Request(NetworkMessageType::SetTextMessagePriorityRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_textMessagePriority(textMessagePriority)
{
}

SetTextMessagePriorityRequest SetTextMessagePriorityRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    const auto textMessagePriority = in.read<qint8>();
    // One check after the last read covers all three; none of the values is used before it.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The fallback keeps the member defaults: message id -1 and priority Normal.
        return SetTextMessagePriorityRequest();
    }
    return SetTextMessagePriorityRequest(requestId, textMessageId, TextMessagePriority::fromInt(textMessagePriority));
}

ArgList SetTextMessagePriorityRequest::toArgs() const
{
    // The order here must stay that of the reads in fromArgs.
    return messageArgs(requestId(), m_textMessageId, m_textMessagePriority);
}

QString SetTextMessagePriorityRequest::toString() const
{
    // No null-flag pair: a null request prints its fields too.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_textMessagePriority.name()"), m_textMessagePriority.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetTextMessagePriorityRequest);
CORVAN_MESSAGE_CLASS(SetTextMessagePriorityResponse);
