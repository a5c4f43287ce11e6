/*
 * Packs a message deletion request into two arguments, requestId and textMessageId, and rebuilds
 * it from them.
 */
#include "client_server_protocol/DeleteTextMessageRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

DeleteTextMessageRequest::DeleteTextMessageRequest(qint32 requestId, qint64 textMessageId)
    : Request(NetworkMessageType::DeleteTextMessageRequest, requestId)
    , m_textMessageId(textMessageId)
{
}

DeleteTextMessageRequest DeleteTextMessageRequest::fromArgs(const ArgList &args)
{
    // The reader moves through the arguments in sequence, so these reads have to mirror toArgs().
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    // Checked after the last read, so a missing or mistyped value in either position is caught
    // here.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Indistinguishable by textMessageId() from a request that really carried 0.
        return DeleteTextMessageRequest();
    }
    return DeleteTextMessageRequest(requestId, textMessageId);
}

ArgList DeleteTextMessageRequest::toArgs() const
{
    return messageArgs(requestId(), m_textMessageId);
}

QString DeleteTextMessageRequest::toString() const
{
    // Uses the NetworkMessage builder by name, so the text has no requestId() item.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(DeleteTextMessageRequest);
CORVAN_MESSAGE_CLASS(DeleteTextMessageResponse);
