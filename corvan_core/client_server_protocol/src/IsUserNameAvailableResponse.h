#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Whether the asked user name passes the name check and nobody bears it. Its error never travels: it reads as NoError.
class IsUserNameAvailableResponse : public Response
{
public:
    IsUserNameAvailableResponse() : Response(NetworkMessageType::IsUserNameAvailableResponse) {}
    IsUserNameAvailableResponse(qint32 requestId, bool isUserNameAvailable);

    static IsUserNameAvailableResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    bool isUserNameAvailable() const { return m_isUserNameAvailable; }

private:
    bool m_isUserNameAvailable = false;
};

} // namespace client_server_protocol
