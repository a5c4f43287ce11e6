#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeRequest.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeResponse.h"

class SmtpClientError;

namespace network_message_processor_impl {

// Mails a new verification code to the address a person registering
// entered, and answers once the mail client reports the mail, or after 15
// seconds without an outcome. The code is kept before the mail goes out.
class SendEmailAddressVerificationCodeRequestHandler
    : public RequestHandlerOf<client_server_protocol::SendEmailAddressVerificationCodeRequest>
{
public:
    static constexpr qint64 TimeoutMillis = 15000;

    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void onMailSent(const SmtpClientError &error);
    void answer(client_server_protocol::SendEmailAddressVerificationCodeError error,
                const QString &errorString = QString());

    bool m_isAnswered = false;
};

} // namespace network_message_processor_impl
