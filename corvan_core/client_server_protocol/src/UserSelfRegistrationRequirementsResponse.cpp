/*
 * Carries the two self-registration switches behind the request id, as three positional arguments.
 * toArgs and fromArgs must agree on their order, and a list that cannot be read gives a logged,
 * default-constructed response with both switches off.
 */
#include "client_server_protocol/UserSelfRegistrationRequirementsResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Passes an empty ResponseError to the base, and toArgs writes none, so a receiver learns nothing
// but the switches.
UserSelfRegistrationRequirementsResponse::UserSelfRegistrationRequirementsResponse(qint32 requestId, bool isUserSelfRegistrationEnabled, bool isEmailVerificationRequired)
    : Response(NetworkMessageType::UserSelfRegistrationRequirementsResponse, requestId, ResponseError())
    , m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled)
    , m_isEmailVerificationRequired(isEmailVerificationRequired)
{
}

UserSelfRegistrationRequirementsResponse UserSelfRegistrationRequirementsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto isUserSelfRegistrationEnabled = in.read<bool>();
    // Both switches are bools, so swapping these two reads would raise no error; it would just
    // exchange their meaning. Enabled comes first, as in toArgs.
    const auto isEmailVerificationRequired = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserSelfRegistrationRequirementsResponse();
    }
    return UserSelfRegistrationRequirementsResponse(requestId, isUserSelfRegistrationEnabled, isEmailVerificationRequired);
}

ArgList UserSelfRegistrationRequirementsResponse::toArgs() const
{
    return messageArgs(requestId(), m_isUserSelfRegistrationEnabled, m_isEmailVerificationRequired);
}

QString UserSelfRegistrationRequirementsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Each label is the member's own name, so a line of debug text can be traced back to its
    // field.
    builder.addBool(QStringLiteral("m_isUserSelfRegistrationEnabled"), m_isUserSelfRegistrationEnabled);
    builder.addBool(QStringLiteral("m_isEmailVerificationRequired"), m_isEmailVerificationRequired);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSelfRegistrationRequirementsResponse);
