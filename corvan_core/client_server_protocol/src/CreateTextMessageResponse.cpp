/*
 * Carries the id of a new message, or a refusal, through an argument list and back. Success and
 * refusal share one layout: request id, error, message id.
 */
#include "client_server_protocol/CreateTextMessageResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreateTextMessageResponse::CreateTextMessageResponse(qint32 requestId, const ResponseError &error,
                                                     qint64 createdTextMessageId)
    : Response(NetworkMessageType::CreateTextMessageResponse, requestId, error)
    , m_createdTextMessageId(createdTextMessageId)
{
}

CreateTextMessageResponse CreateTextMessageResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto createdTextMessageId = in.read<qint64>();
    // This tests whether the list could be read, not whether the request was refused: a refusal
    // with id -1 decodes normally and keeps its error.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CreateTextMessageResponse();
    }
    return CreateTextMessageResponse(requestId, error, createdTextMessageId);
}

ArgList CreateTextMessageResponse::toArgs() const
{
    // All three items are written in both cases; a refusal of request 7 gives 7, the error, -1.
    return messageArgs(requestId(), error(), m_createdTextMessageId);
}

QString CreateTextMessageResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_createdTextMessageId"), QString::number(m_createdTextMessageId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateTextMessageResponse);
