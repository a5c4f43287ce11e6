#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Whether a pending verification holds the same user name, address and code. Its error never travels: it reads as NoError.
class CheckEmailAddressVerificationCodeResponse : public Response
{
public:
    CheckEmailAddressVerificationCodeResponse() : Response(NetworkMessageType::CheckEmailAddressVerificationCodeResponse) {}
    CheckEmailAddressVerificationCodeResponse(qint32 requestId, bool isVerificationCodeValid);

    static CheckEmailAddressVerificationCodeResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    bool isVerificationCodeValid() const { return m_isVerificationCodeValid; }

private:
    bool m_isVerificationCodeValid = false;
};

} // namespace client_server_protocol
