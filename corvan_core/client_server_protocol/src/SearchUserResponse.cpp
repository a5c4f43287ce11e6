/*
 * Carries the found users, as one byte array behind the request id, to and from an argument list.
 * Both a fresh response and a decoded one pass through the constructor that clears password
 * hashes, so toArgs has none to write. The order of the users is kept.
 */
#include "client_server_protocol/SearchUserResponse.h"

#include "MessageCodec.h"

#include "UserSerializer.h"
#include "UserSet.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// A password hash is never sent to a client.
QList<User> searchUserResponseWithoutPasswordHashes(QList<User> users)
{
    // The list was taken by value, so the hashes are cleared in a copy and the caller's users keep
    // theirs.
    UserSet::clearPasswordHashes(users);
    return users;
}

} // namespace

SearchUserResponse::SearchUserResponse(qint32 requestId, const QList<User> &foundUsers)
    : Response(NetworkMessageType::SearchUserResponse, requestId, ResponseError())
    , m_foundUsers(searchUserResponseWithoutPasswordHashes(foundUsers))
{
}

SearchUserResponse SearchUserResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userBytes = in.read<QByteArray>();
    QList<User> foundUsers;
    // The user bytes are decoded only if both arguments were read; a failure at either step gives
    // a default response with no users.
    if (in.hasError() || !client_server_protocol_impl::UserSerializer::fromByteArray(userBytes, &foundUsers)) {
        qCritical() << "Wrong args:" << args.toString();
        return SearchUserResponse();
    }
    return SearchUserResponse(requestId, foundUsers);
}

ArgList SearchUserResponse::toArgs() const
{
    return messageArgs(requestId(), client_server_protocol_impl::UserSerializer::toByteArray(m_foundUsers));
}

QString SearchUserResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Prints the count alone, so no user data reaches the debug text.
    builder.add(QStringLiteral("m_foundUsers.size()"), QString::number(m_foundUsers.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SearchUserResponse);
