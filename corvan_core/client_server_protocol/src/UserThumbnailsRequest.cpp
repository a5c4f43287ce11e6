/*
 * Moves a request for thumbnails between its object form and an argument list: the request id
 * first, then the user ids as one list. fromArgs must read in the order toArgs writes.
 */
#include "client_server_protocol/UserThumbnailsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserThumbnailsRequest::UserThumbnailsRequest(qint32 requestId, const FlatSet<qint64> &userIds)
    : Request(NetworkMessageType::UserThumbnailsRequest, requestId)
    , m_userIds(userIds)
{
}

UserThumbnailsRequest UserThumbnailsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userIds = in.read<QList<qint64>>();
    // Both reads come before this single check; if either failed, the default request is returned
    // and nothing of the input is kept.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserThumbnailsRequest();
    }
    return UserThumbnailsRequest(requestId, FlatSet<qint64>(userIds));
}

ArgList UserThumbnailsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userIds.list());
}

QString UserThumbnailsRequest::toString() const
{
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("m_isNull"), isNull());
    // Only the number of ids is printed, so the text stays short however many users are asked for.
    builder.add(QStringLiteral("m_userIds.size()"), QString::number(m_userIds.list().size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserThumbnailsRequest);
