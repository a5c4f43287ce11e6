#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// The device's push token for incoming-call notifications of the sending
// session.
class SetVoIPDeviceTokenRequest : public Request
{
public:
    SetVoIPDeviceTokenRequest() : Request(NetworkMessageType::SetVoIPDeviceTokenRequest) {}
    SetVoIPDeviceTokenRequest(qint32 requestId, const QString &voIPDeviceToken);

    static SetVoIPDeviceTokenRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QString &voIPDeviceToken() const { return m_voIPDeviceToken; }

private:
    QString m_voIPDeviceToken;
};

// Also the error reply to a refused SetVoIPDeviceTokenRequest.
class SetVoIPDeviceTokenResponse final
    : public ErrorOnlyResponse<SetVoIPDeviceTokenResponse, NetworkMessageType::SetVoIPDeviceTokenResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
