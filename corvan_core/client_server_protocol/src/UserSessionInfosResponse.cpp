/*
 * Carries a user's sessions together with an error, in four positional arguments: request id,
 * error, user id and the session list. The list is packed into one byte array by
 * UserSessionInfoSerializer, so the number of arguments does not grow with the number of sessions.
 * Unreadable arguments or list bytes give a logged, default-constructed response.
 */
#include "client_server_protocol/UserSessionInfosResponse.h"

#include "MessageCodec.h"

#include "UserSessionInfoSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The caller's error goes to the base and is sent by toArgs, so a failure can reach the receiver.
UserSessionInfosResponse::UserSessionInfosResponse(qint32 requestId, const ResponseError &error, qint64 userId,
                                                   const UserSessionInfoList &userSessionInfos)
    : Response(NetworkMessageType::UserSessionInfosResponse, requestId, error)
    , m_userId(userId)
    , m_userSessionInfos(userSessionInfos)
{
}

UserSessionInfosResponse UserSessionInfosResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto userId = in.read<qint64>();
    const auto infos = in.read<QByteArray>();
    UserSessionInfoList userSessionInfos;
    // The type of userSessionInfos selects the list form of fromByteArray; the session events pass
    // a single session to the same name.
    if (in.hasError()
        || !client_server_protocol_impl::UserSessionInfoSerializer::fromByteArray(infos, &userSessionInfos)) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSessionInfosResponse();
    }
    return UserSessionInfosResponse(requestId, error, userId, userSessionInfos);
}

ArgList UserSessionInfosResponse::toArgs() const
{
    // The user id and the list are written even when an error is set, because fromArgs reads all
    // four arguments in any case.
    return messageArgs(requestId(), error(), m_userId,
                       client_server_protocol_impl::UserSessionInfoSerializer::toByteArray(m_userSessionInfos));
}

QString UserSessionInfosResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // Only the count is shown, which keeps the text short however many sessions there are.
    builder.add(QStringLiteral("m_userSessionInfos.size()"), QString::number(m_userSessionInfos.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSessionInfosResponse);
