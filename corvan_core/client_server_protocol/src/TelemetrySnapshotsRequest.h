#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for at most m_maxSnapshotsCount telemetry snapshots; the server
// decodes it but serves it not.
class TelemetrySnapshotsRequest : public Request
{
public:
    TelemetrySnapshotsRequest() : Request(NetworkMessageType::TelemetrySnapshotsRequest) {}
    TelemetrySnapshotsRequest(qint32 requestId, qint32 maxSnapshotsCount);

    static TelemetrySnapshotsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 maxSnapshotsCount() const { return m_maxSnapshotsCount; }

private:
    qint32 m_maxSnapshotsCount = 0;
};

} // namespace client_server_protocol
