/*
 * Carries a request id and the id of the user whose sessions are wanted, in that order. The user
 * id is not checked for range; fromArgs fails only on arguments it cannot read.
 */
#include "client_server_protocol/UserSessionInfosRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserSessionInfosRequest::UserSessionInfosRequest(qint32 requestId, qint64 userId)
    : Request(NetworkMessageType::UserSessionInfosRequest, requestId)
    , m_userId(userId)
{
}

UserSessionInfosRequest UserSessionInfosRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // The ids differ in width: 32 bits for the request, 64 for the user. Each read type must match
    // the one toArgs passes.
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSessionInfosRequest();
    }
    return UserSessionInfosRequest(requestId, userId);
}

ArgList UserSessionInfosRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId);
}

QString UserSessionInfosRequest::toString() const
{
    // The pair is "isNull()": a null request still shows its fields.
    ToStringBuilder builder(type().name());
    // The builder is started from the type name instead of by debugTextBuilder(), so the null flag
    // and the request id are added by hand.
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSessionInfosRequest);
