#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for a new web-API access token for a user; the server answers with
// RenewWebApiAccessTokenResponse, or with a ServerErrorEvent when refused.
class RenewWebApiAccessTokenRequest : public Request
{
public:
    RenewWebApiAccessTokenRequest() : Request(NetworkMessageType::RenewWebApiAccessTokenRequest) {}
    RenewWebApiAccessTokenRequest(qint32 requestId, qint64 targetUserId, qint64 expireUtcInMillis);

    static RenewWebApiAccessTokenRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 targetUserId() const { return m_targetUserId; }
    // Travels and is printed, but the server does not use it.
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }

private:
    qint64 m_targetUserId = 0;
    qint64 m_expireUtcInMillis = 0;
};

} // namespace client_server_protocol
