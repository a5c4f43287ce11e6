/*
 * Converts the answer to a password change to and from an argument list and prints it. Request id,
 * error and user id travel in that order, and no password is among them. Unreadable arguments are
 * logged and replaced by a default-constructed response.
 */
#include "client_server_protocol/SetUserPasswordResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserPasswordResponse::SetUserPasswordResponse(qint32 requestId, const ResponseError &error, qint64 userId)
    : Response(NetworkMessageType::SetUserPasswordResponse, requestId, error)
    , m_userId(userId)
{
}

SetUserPasswordResponse SetUserPasswordResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto userId = in.read<qint64>();
    if (in.hasError()) {
        // The full list can be logged here, unlike in the request, because this message has no
        // password field.
        qCritical() << "Wrong args:" << args.toString();
        return SetUserPasswordResponse();
    }
    return SetUserPasswordResponse(requestId, error, userId);
}

ArgList SetUserPasswordResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_userId);
}

QString SetUserPasswordResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserPasswordResponse);
