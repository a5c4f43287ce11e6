/*
 * Carries a user name, an email address and a verification code to and from an argument list. The
 * code travels as it is in the arguments, but both texts built here, the error log and the debug
 * text, mask it. No comparison of the code happens here.
 */
#include "client_server_protocol/CheckEmailAddressVerificationCodeRequest.h"

#include "MessageCodec.h"

#include "DebugTextUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {
// Position of the code in the argument list, counted from 0: requestId 0, userName 1, emailAddress
// 2, code 3. Adding or moving an argument before it means changing this too, or the log would mask
// the wrong one and show the code.
constexpr qint64 CheckEmailAddressVerificationCodeRequestCodeIndex = 3;
} // namespace

CheckEmailAddressVerificationCodeRequest::CheckEmailAddressVerificationCodeRequest(qint32 requestId,
                                                                                   const QString &userName,
                                                                                   const QString &emailAddress,
                                                                                   const QString &verificationCode)
    : Request(NetworkMessageType::CheckEmailAddressVerificationCodeRequest, requestId)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
    , m_verificationCode(verificationCode)
{
}

CheckEmailAddressVerificationCodeRequest CheckEmailAddressVerificationCodeRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    const auto emailAddress = in.read<QString>();
    const auto verificationCode = in.read<QString>();
    if (in.hasError()) {
        // The raw list still holds the code, so plain args.toString() would write it to the log.
        qCritical() << "Wrong args:" << maskedArgsText(args, {CheckEmailAddressVerificationCodeRequestCodeIndex});
        return CheckEmailAddressVerificationCodeRequest();
    }
    return CheckEmailAddressVerificationCodeRequest(requestId, userName, emailAddress, verificationCode);
}

ArgList CheckEmailAddressVerificationCodeRequest::toArgs() const
{
    return messageArgs(requestId(), m_userName, m_emailAddress, m_verificationCode);
}

QString CheckEmailAddressVerificationCodeRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_emailAddress"), m_emailAddress);
    builder.add(QStringLiteral("m_verificationCode"), DebugTextUtil::secret(m_verificationCode));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CheckEmailAddressVerificationCodeRequest);
