/*
 * Moves a request for users between its object form and an argument list, with the request id
 * ahead of the ids. The ids are held as a set on both sides, and only the plain list inside it is
 * written.
 */
#include "client_server_protocol/UsersByUserIdsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UsersByUserIdsRequest::UsersByUserIdsRequest(qint32 requestId, const FlatSet<qint64> &userIds)
    : Request(NetworkMessageType::UsersByUserIdsRequest, requestId)
    , m_userIds(userIds)
{
}

UsersByUserIdsRequest UsersByUserIdsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UsersByUserIdsRequest();
    }
    // A peer may send the ids in any order and repeated; building the set puts them right, so 7,
    // 3, 7 becomes 3, 7.
    return UsersByUserIdsRequest(requestId, FlatSet<qint64>(userIds));
}

ArgList UsersByUserIdsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userIds.list());
}

QString UsersByUserIdsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addInt64List(QStringLiteral("m_userIds"), m_userIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UsersByUserIdsRequest);
