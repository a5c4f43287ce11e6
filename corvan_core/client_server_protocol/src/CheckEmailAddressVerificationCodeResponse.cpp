/*
 * Carries the yes or no answer to a verification code check. A wrong code is an ordinary answer
 * holding false, not an error, and the argument list has no place for an error: it holds the
 * request id and the flag alone.
 */
#include "client_server_protocol/CheckEmailAddressVerificationCodeResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CheckEmailAddressVerificationCodeResponse::CheckEmailAddressVerificationCodeResponse(qint32 requestId, bool isVerificationCodeValid)
    : Response(NetworkMessageType::CheckEmailAddressVerificationCodeResponse, requestId, ResponseError())
    , m_isVerificationCodeValid(isVerificationCodeValid)
{
}

CheckEmailAddressVerificationCodeResponse CheckEmailAddressVerificationCodeResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto isVerificationCodeValid = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The null response holds false, so an answer that can't be read does not pass for a valid
        // code. It also loses the request id, even if that was read.
        return CheckEmailAddressVerificationCodeResponse();
    }
    return CheckEmailAddressVerificationCodeResponse(requestId, isVerificationCodeValid);
}

ArgList CheckEmailAddressVerificationCodeResponse::toArgs() const
{
    return messageArgs(requestId(), m_isVerificationCodeValid);
}

QString CheckEmailAddressVerificationCodeResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addBool(QStringLiteral("m_isVerificationCodeValid"), m_isVerificationCodeValid);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CheckEmailAddressVerificationCodeResponse);
