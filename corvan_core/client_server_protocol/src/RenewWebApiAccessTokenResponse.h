#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The new web-API access token (16 bytes), empty when none was made. Its
// error part is not on the wire: it always reads back as NoError.
class RenewWebApiAccessTokenResponse : public Response
{
public:
    RenewWebApiAccessTokenResponse() : Response(NetworkMessageType::RenewWebApiAccessTokenResponse) {}
    RenewWebApiAccessTokenResponse(qint32 requestId, const QByteArray &webApiAccessToken);

    static RenewWebApiAccessTokenResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QByteArray webApiAccessToken() const { return m_webApiAccessToken; }

private:
    QByteArray m_webApiAccessToken;
};

} // namespace client_server_protocol
