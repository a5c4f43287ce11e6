/*
 * Converts the answer to a rename to and from an argument list and prints it. It extends the usual
 * request id and error with the id of the user concerned, placed last. A list that cannot be read
 * is logged and gives a default-constructed response.
 */
#include "client_server_protocol/SetUserNameResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserNameResponse::SetUserNameResponse(qint32 requestId, const ResponseError &error, qint64 userId)
    : Response(NetworkMessageType::SetUserNameResponse, requestId, error)
    , m_userId(userId)
{
}

SetUserNameResponse SetUserNameResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    // The user id is read whatever the error says, so a refusal must carry it too.
    const auto userId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserNameResponse();
    }
    return SetUserNameResponse(requestId, error, userId);
}

ArgList SetUserNameResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_userId);
}

QString SetUserNameResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserNameResponse);
