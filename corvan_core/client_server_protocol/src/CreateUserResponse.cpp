/*
 * Carries a stored account back to the client with its password hash removed. The user is one byte
 * array in the argument list, after the request id and the error, so decoding fails if either the
 * list or the user record cannot be read.
 */
#include "client_server_protocol/CreateUserResponse.h"

#include "MessageCodec.h"

#include "UserSerializer.h"
#include "UserSet.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// A password hash is never sent to a client.
User createUserResponseWithoutPasswordHash(const User &user)
{
    // clearPasswordHashes() works on a list, so the user goes through one of a single element.
    QList<User> users{user};
    UserSet::clearPasswordHashes(users);
    return users.constFirst();
}

} // namespace

// Clearing the hash here covers both a user given by the server and one decoded by fromArgs(), so
// toArgs() and toString() need no such step of their own.
CreateUserResponse::CreateUserResponse(qint32 requestId, const ResponseError &error, const User &createdUser)
    : Response(NetworkMessageType::CreateUserResponse, requestId, error)
    , m_createdUser(createUserResponseWithoutPasswordHash(createdUser))
{
}

CreateUserResponse CreateUserResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto userBytes = in.read<QByteArray>();
    User createdUser;
    if (in.hasError() || !client_server_protocol_impl::UserSerializer::fromByteArray(userBytes, &createdUser)) {
        qCritical() << "Wrong args:" << args.toString();
        return CreateUserResponse();
    }
    return CreateUserResponse(requestId, error, createdUser);
}

ArgList CreateUserResponse::toArgs() const
{
    return messageArgs(requestId(), error(), client_server_protocol_impl::UserSerializer::toByteArray(m_createdUser));
}

QString CreateUserResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_createdUser.toString()"), m_createdUser.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateUserResponse);
