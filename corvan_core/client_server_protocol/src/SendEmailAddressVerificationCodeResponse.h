#pragma once

#include "client_server_protocol/Response.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeError.h"

namespace client_server_protocol {

// The outcome of a request for a verification code, with the mail client's
// error text when sending failed. Its error never travels: it reads as
// NoError.
class SendEmailAddressVerificationCodeResponse : public Response
{
public:
    SendEmailAddressVerificationCodeResponse() : Response(NetworkMessageType::SendEmailAddressVerificationCodeResponse)
    {
    }
    SendEmailAddressVerificationCodeResponse(qint32 requestId,
                                             SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError,
                                             const QString &errorString);

    static SendEmailAddressVerificationCodeResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError() const
    {
        return m_sendEmailAddressVerificationCodeError;
    }
    const QString &errorString() const { return m_errorString; }

private:
    SendEmailAddressVerificationCodeError m_sendEmailAddressVerificationCodeError =
        SendEmailAddressVerificationCodeError::NoError;
    QString m_errorString;
};

} // namespace client_server_protocol
