/*
 * Converts a token renewal request to and from its argument list and prints it for logs. The list
 * is the request id, the user id and the expiry time, and fromArgs() and toArgs() must keep that
 * same order.
 */
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RenewWebApiAccessTokenRequest::RenewWebApiAccessTokenRequest(qint32 requestId, qint64 targetUserId,
                                                             qint64 expireUtcInMillis)
    : Request(NetworkMessageType::RenewWebApiAccessTokenRequest, requestId)
    , m_targetUserId(targetUserId)
    , m_expireUtcInMillis(expireUtcInMillis)
{
}

RenewWebApiAccessTokenRequest RenewWebApiAccessTokenRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto targetUserId = in.read<qint64>();
    // The two Int64 values stand side by side, so swapping them here would raise no read error and
    // would just exchange user id and time.
    const auto expireUtcInMillis = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return RenewWebApiAccessTokenRequest();
    }
    return RenewWebApiAccessTokenRequest(requestId, targetUserId, expireUtcInMillis);
}

ArgList RenewWebApiAccessTokenRequest::toArgs() const
{
    return messageArgs(requestId(), m_targetUserId, m_expireUtcInMillis);
}

QString RenewWebApiAccessTokenRequest::toString() const
{
    // This is the builder of Request, which puts the null mark and the request id before the pairs
    // added here.
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_targetUserId"), QString::number(m_targetUserId));
    builder.add(QStringLiteral("m_expireUtcInMillis"), QString::number(m_expireUtcInMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RenewWebApiAccessTokenRequest);
