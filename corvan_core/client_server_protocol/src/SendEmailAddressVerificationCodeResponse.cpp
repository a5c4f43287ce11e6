/*
 * Turns the outcome of a verification code request into an argument list and back, and into a
 * debug text. fromArgs and toArgs mirror each other (request id, error, error text, in that
 * order), so a change to one needs the same change in the other. A list that cannot be read is
 * logged and becomes the default response.
 */
#include "client_server_protocol/SendEmailAddressVerificationCodeResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendEmailAddressVerificationCodeResponse::SendEmailAddressVerificationCodeResponse(
    qint32 requestId, SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError,
    const QString &errorString)
    : Response(NetworkMessageType::SendEmailAddressVerificationCodeResponse, requestId, ResponseError())
    , m_sendEmailAddressVerificationCodeError(sendEmailAddressVerificationCodeError)
    , m_errorString(errorString)
{
}

SendEmailAddressVerificationCodeResponse SendEmailAddressVerificationCodeResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto sendEmailAddressVerificationCodeError = in.read<SendEmailAddressVerificationCodeError>();
    const auto errorString = in.read<QString>();
    // Asked once after the last read, so no value is used unless all three were read. The default
    // response carries NoError too, so its error alone does not tell a failed decode from a
    // success.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SendEmailAddressVerificationCodeResponse();
    }
    return SendEmailAddressVerificationCodeResponse(requestId, sendEmailAddressVerificationCodeError, errorString);
}

ArgList SendEmailAddressVerificationCodeResponse::toArgs() const
{
    return messageArgs(requestId(), m_sendEmailAddressVerificationCodeError, m_errorString);
}

QString SendEmailAddressVerificationCodeResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_sendEmailAddressVerificationCodeError.name()"),
                m_sendEmailAddressVerificationCodeError.name());
    builder.add(QStringLiteral("m_errorString"), m_errorString);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendEmailAddressVerificationCodeResponse);
