/*
 * Carries the outcome of a registration attempt behind the request id, in two positional
 * arguments. The outcome is separate from the base class's ResponseError, which is set empty in
 * the constructor and left out of toArgs.
 */
#include "client_server_protocol/UserSelfRegistrationResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserSelfRegistrationResponse::UserSelfRegistrationResponse(qint32 requestId,
                                                           UserSelfRegistrationError userSelfRegistrationError)
    : Response(NetworkMessageType::UserSelfRegistrationResponse, requestId, ResponseError())
    , m_userSelfRegistrationError(userSelfRegistrationError)
{
}

UserSelfRegistrationResponse UserSelfRegistrationResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // Read as its own type, matching the type toArgs passes to messageArgs; the two must change
    // together.
    const auto userSelfRegistrationError = in.read<UserSelfRegistrationError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSelfRegistrationResponse();
    }
    return UserSelfRegistrationResponse(requestId, userSelfRegistrationError);
}

ArgList UserSelfRegistrationResponse::toArgs() const
{
    return messageArgs(requestId(), m_userSelfRegistrationError);
}

QString UserSelfRegistrationResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The outcome is shown by name; a value without a name appears as its number.
    builder.add(QStringLiteral("m_userSelfRegistrationError.name()"), m_userSelfRegistrationError.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSelfRegistrationResponse);
