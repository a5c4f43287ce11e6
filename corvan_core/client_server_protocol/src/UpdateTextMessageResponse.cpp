/*
 * Encodes and decodes the answer to a text message change as request id, error and message id. All
 * three travel whether the change succeeded or not, so the list has the same layout in both cases.
 */
#include "client_server_protocol/UpdateTextMessageResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The two shorter constructors in the header end up here, one with a default error and the other
// with id -1. A refusal of request 7 therefore goes out as 7, its error, -1.
UpdateTextMessageResponse::UpdateTextMessageResponse(qint32 requestId, const ResponseError &error,
                                                     qint64 updatedTextMessageId)
    : Response(NetworkMessageType::UpdateTextMessageResponse, requestId, error)
    , m_updatedTextMessageId(updatedTextMessageId)
{
}

UpdateTextMessageResponse UpdateTextMessageResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto updatedTextMessageId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UpdateTextMessageResponse();
    }
    return UpdateTextMessageResponse(requestId, error, updatedTextMessageId);
}

ArgList UpdateTextMessageResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_updatedTextMessageId);
}

QString UpdateTextMessageResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_updatedTextMessageId"), QString::number(m_updatedTextMessageId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UpdateTextMessageResponse);
