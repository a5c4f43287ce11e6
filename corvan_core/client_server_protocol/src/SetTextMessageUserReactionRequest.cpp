/*
 * Moves a user's reaction to a message between object and argument list, and prints it for logs.
 * toArgs writes request id, message id and reaction text through messageArgs, while fromArgs takes
 * them back in that order with ArgReader's typed calls. A failed read gives a default-constructed
 * request.
 */
#include "client_server_protocol/SetTextMessageUserReactionRequest.h"

#include "MessageCodec.h"

#include "ArgReader.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetTextMessageUserReactionRequest::SetTextMessageUserReactionRequest(qint32 requestId, qint64 textMessageId,
                                                                     const QString &reactionUnicodeText)
    : Request(NetworkMessageType::SetTextMessageUserReactionRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_reactionUnicodeText(reactionUnicodeText)
{
}

SetTextMessageUserReactionRequest SetTextMessageUserReactionRequest::fromArgs(const ArgList &args)
{
    // This request logs the reader's own error alone ("Cannot read QString
    // by index 2"), without the argument list.
    ArgReader in(args);
    // The reads advance through the list by themselves, so their order is the wire order: request
    // id at index 0, message id at 1, text at 2.
    const qint32 requestId = in.readInt32();
    const qint64 textMessageId = in.readInt64();
    const QString reactionUnicodeText = in.readString();
    // An empty text that was read properly is no error here; it goes on as a request to remove the
    // reaction.
    if (in.hasError()) {
        qCritical() << in.errorText();
        return SetTextMessageUserReactionRequest();
    }
    return SetTextMessageUserReactionRequest(requestId, textMessageId, reactionUnicodeText);
}

ArgList SetTextMessageUserReactionRequest::toArgs() const
{
    return messageArgs(requestId(), m_textMessageId, m_reactionUnicodeText);
}

QString SetTextMessageUserReactionRequest::toString() const
{
    // No null-flag pair, and the request id under its field's name.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("m_requestId"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_reactionUnicodeText"), m_reactionUnicodeText);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetTextMessageUserReactionRequest);
CORVAN_MESSAGE_CLASS(SetTextMessageUserReactionResponse);
