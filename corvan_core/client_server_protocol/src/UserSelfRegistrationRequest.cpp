/*
 * Carries the data for a new account as five positional arguments: request id, user name,
 * password, e-mail address and verification code. Two of them are secrets, so both the error log
 * in fromArgs and the text from toString keep them out of plain view. Field contents are not
 * judged here; fromArgs rejects a list only when an argument cannot be read.
 */
#include "client_server_protocol/UserSelfRegistrationRequest.h"

#include "MessageCodec.h"

#include "DebugTextUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {
// Positions in the argument list, counted from zero with the request id at 0: the user name is 1,
// the password 2, the address 3 and the code 4. They must follow any change to the order in
// toArgs, or the log would mask the wrong arguments.
constexpr qint64 UserSelfRegistrationRequestPasswordIndex = 2;
constexpr qint64 UserSelfRegistrationRequestCodeIndex = 4;
} // namespace

UserSelfRegistrationRequest::UserSelfRegistrationRequest(qint32 requestId, const QString &userName,
                                                         const QString &password, const QString &emailAddress,
                                                         const QString &verificationCode)
    : Request(NetworkMessageType::UserSelfRegistrationRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_emailAddress(emailAddress)
    , m_verificationCode(verificationCode)
{
}

UserSelfRegistrationRequest UserSelfRegistrationRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    const auto password = in.read<QString>();
    const auto emailAddress = in.read<QString>();
    const auto verificationCode = in.read<QString>();
    if (in.hasError()) {
        // The other messages log args.toString() here; this one masks the password and the code,
        // because a rejected list may still hold both.
        qCritical() << "Wrong args:"
                    << maskedArgsText(args, {UserSelfRegistrationRequestPasswordIndex,
                                             UserSelfRegistrationRequestCodeIndex});
        return UserSelfRegistrationRequest();
    }
    return UserSelfRegistrationRequest(requestId, userName, password, emailAddress, verificationCode);
}

ArgList UserSelfRegistrationRequest::toArgs() const
{
    return messageArgs(requestId(), m_userName, m_password, m_emailAddress, m_verificationCode);
}

QString UserSelfRegistrationRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userName"), m_userName);
    // Only the length is given, so a password of eight characters appears as 8.
    builder.add(QStringLiteral("m_password.size()"), QString::number(m_password.size()));
    builder.add(QStringLiteral("m_emailAddress"), m_emailAddress);
    builder.add(QStringLiteral("m_verificationCode"), DebugTextUtil::secret(m_verificationCode));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserSelfRegistrationRequest);
