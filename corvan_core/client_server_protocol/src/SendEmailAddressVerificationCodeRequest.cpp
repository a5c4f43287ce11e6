/*
 * Carries a user name and an e-mail address, behind the request id, to and from an argument list.
 * Neither text is checked for its form here, so whoever handles the request has to do that.
 */
#include "client_server_protocol/SendEmailAddressVerificationCodeRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendEmailAddressVerificationCodeRequest::SendEmailAddressVerificationCodeRequest(qint32 requestId,
                                                                                 const QString &userName,
                                                                                 const QString &emailAddress)
    : Request(NetworkMessageType::SendEmailAddressVerificationCodeRequest, requestId)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
{
}

SendEmailAddressVerificationCodeRequest SendEmailAddressVerificationCodeRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    const auto emailAddress = in.read<QString>();
    // The single check covers all three reads. If one fails, what the others gave is dropped and a
    // default request with empty texts is returned.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SendEmailAddressVerificationCodeRequest();
    }
    return SendEmailAddressVerificationCodeRequest(requestId, userName, emailAddress);
}

ArgList SendEmailAddressVerificationCodeRequest::toArgs() const
{
    // Name and address are both strings, so their order must match fromArgs: swapped on one side,
    // they would decode without an error, each in the other's place.
    return messageArgs(requestId(), m_userName, m_emailAddress);
}

QString SendEmailAddressVerificationCodeRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userName"), m_userName);
    builder.add(QStringLiteral("m_emailAddress"), m_emailAddress);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendEmailAddressVerificationCodeRequest);
