/*
 * Encodes, decodes and prints the account status request and its response. The request is a flat
 * list of request id, user id and status, the response one of request id and error. Decoding reads
 * all values first and checks once, and a list that fails is logged and replaced by a
 * default-constructed message.
 */
#include "client_server_protocol/SetUserStatusRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserStatusRequest::SetUserStatusRequest(qint32 requestId, qint64 userId, UserStatus userStatus)
    : Request(NetworkMessageType::SetUserStatusRequest, requestId)
    , m_userId(userId)
    , m_userStatus(userStatus)
{
}

SetUserStatusRequest SetUserStatusRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto userStatus = in.read<UserStatus>();
    // A status outside the list is not caught here, as it has already been read as Suspended. The
    // default request returned on an error holds the member defaults instead, user id 0 and status
    // Active.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserStatusRequest();
    }
    return SetUserStatusRequest(requestId, userId, userStatus);
}

ArgList SetUserStatusRequest::toArgs() const
{
    // The status must stay third, where fromArgs reads it.
    return messageArgs(requestId(), m_userId, m_userStatus);
}

QString SetUserStatusRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userStatus.name()"), m_userStatus.name());
    return builder.toString();
}

SetUserStatusResponse SetUserStatusResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    // Tests whether the list could be read, not whether the status change succeeded; that outcome
    // is in the error value.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserStatusResponse();
    }
    return SetUserStatusResponse(requestId, error);
}

ArgList SetUserStatusResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString SetUserStatusResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserStatusRequest);
CORVAN_MESSAGE_CLASS(SetUserStatusResponse);
