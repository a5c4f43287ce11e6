/*
 * Carries users as a single byte array made by UserSerializer, behind the request id. The
 * constructor with arguments strips the password hashes, and fromArgs builds its result through it
 * too, so the rule holds for sent and received responses alike.
 */
#include "client_server_protocol/UsersByUserIdsResponse.h"

#include "MessageCodec.h"

#include "UserSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// A password hash is never sent to a client.
UserSet usersByUserIdsResponseWithoutPasswordHashes(const UserSet &userSet)
{
    // The hashes are cleared in a local list and a new set is built from it, because the set
    // passed in is const.
    QList<User> users = userSet.users();
    UserSet::clearPasswordHashes(users);
    return UserSet(users);
}

} // namespace

UsersByUserIdsResponse::UsersByUserIdsResponse(qint32 requestId, const UserSet &users)
    : Response(NetworkMessageType::UsersByUserIdsResponse, requestId, ResponseError())
    , m_users(usersByUserIdsResponseWithoutPasswordHashes(users))
{
}

UsersByUserIdsResponse UsersByUserIdsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userBytes = in.read<QByteArray>();
    QList<User> users;
    // The order matters: the user bytes are parsed only once both reads have succeeded. Either
    // failure refuses the whole message.
    if (in.hasError() || !client_server_protocol_impl::UserSerializer::fromByteArray(userBytes, &users)) {
        qCritical() << "Wrong args:" << args.toString();
        return UsersByUserIdsResponse();
    }
    return UsersByUserIdsResponse(requestId, UserSet(users));
}

ArgList UsersByUserIdsResponse::toArgs() const
{
    return messageArgs(requestId(), client_server_protocol_impl::UserSerializer::toByteArray(m_users.users()));
}

QString UsersByUserIdsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_users.toString()"), m_users.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UsersByUserIdsResponse);
