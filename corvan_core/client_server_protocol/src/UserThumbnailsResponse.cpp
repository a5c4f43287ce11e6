/*
 * Lays a map of user id to thumbnail bytes out as flat arguments: the request id, a count, then id
 * and bytes in turn. Two users thus follow the request id and the count 2 as id, bytes, id, bytes.
 */
#include "client_server_protocol/UserThumbnailsResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserThumbnailsResponse::UserThumbnailsResponse(qint32 requestId, const QMap<qint64, QByteArray> &userThumbnails)
    : Response(NetworkMessageType::UserThumbnailsResponse, requestId, ResponseError())
    , m_userThumbnails(userThumbnails)
{
}

UserThumbnailsResponse UserThumbnailsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto count = in.read<qint32>();
    // The count is the peer's word: pairs are taken only as they are read,
    // and the first missing one ends the loop.
    QMap<qint64, QByteArray> userThumbnails;
    // A count of zero or less reads no pair and gives an empty map without an error. With a count
    // of 3 and only two pairs, the third round fails and the whole message is refused, the two
    // good pairs included.
    for (qint32 i = 0; i < count && !in.hasError(); ++i) {
        const auto userId = in.read<qint64>();
        const auto thumbnail = in.read<QByteArray>();
        if (!in.hasError())
            userThumbnails.insert(userId, thumbnail);
    }
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserThumbnailsResponse();
    }
    return UserThumbnailsResponse(requestId, userThumbnails);
}

ArgList UserThumbnailsResponse::toArgs() const
{
    ArgList args = messageArgs(requestId(), qint32(m_userThumbnails.size()));
    // QMap iterates by ascending key, so equal maps are written in the same order.
    for (auto it = m_userThumbnails.cbegin(); it != m_userThumbnails.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendByteArray(it.value());
    }
    return args;
}

QString UserThumbnailsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userThumbnails.count()"), QString::number(m_userThumbnails.count()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserThumbnailsResponse);
