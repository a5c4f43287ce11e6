#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Turns the sending of telemetry events on or off; the server decodes it
// but serves it not.
class SetTelemetryEventsEnabledRequest : public Request
{
public:
    SetTelemetryEventsEnabledRequest() : Request(NetworkMessageType::SetTelemetryEventsEnabledRequest) {}
    SetTelemetryEventsEnabledRequest(qint32 requestId, bool isTelemetryEventsEnabled);

    static SetTelemetryEventsEnabledRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    bool isTelemetryEventsEnabled() const { return m_isTelemetryEventsEnabled; }

private:
    bool m_isTelemetryEventsEnabled = false;
};

class SetTelemetryEventsEnabledResponse final
    : public ErrorOnlyResponse<SetTelemetryEventsEnabledResponse, NetworkMessageType::SetTelemetryEventsEnabledResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
