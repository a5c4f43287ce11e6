/*
 * Encodes and decodes a request about one user's picture, made of request id, user id and a
 * last-modified time in UTC milliseconds.
 */
#include "client_server_protocol/UserPictureRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserPictureRequest::UserPictureRequest(qint32 requestId, qint64 userId, qint64 userPictureLastModifiedUtcMillis)
    : Request(NetworkMessageType::UserPictureRequest, requestId)
    , m_userId(userId)
    , m_userPictureLastModifiedUtcMillis(userPictureLastModifiedUtcMillis)
{
}

UserPictureRequest UserPictureRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    // Both this value and the user id are qint64, so reading them in the other order would raise
    // no error and would use the time as a user id. The order here has to follow toArgs().
    const auto userPictureLastModifiedUtcMillis = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserPictureRequest();
    }
    return UserPictureRequest(requestId, userId, userPictureLastModifiedUtcMillis);
}

ArgList UserPictureRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_userPictureLastModifiedUtcMillis);
}

QString UserPictureRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userPictureLastModifiedUtcMillis"),
                QString::number(m_userPictureLastModifiedUtcMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserPictureRequest);
