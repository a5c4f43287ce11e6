#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The answer to TelemetrySnapshotsRequest, without data; nothing in the
// server builds it. No error on the wire.
class TelemetrySnapshotsResponse : public Response
{
public:
    TelemetrySnapshotsResponse() : Response(NetworkMessageType::TelemetrySnapshotsResponse) {}
    explicit TelemetrySnapshotsResponse(qint32 requestId)
        : Response(NetworkMessageType::TelemetrySnapshotsResponse, requestId, ResponseError())
    {
    }

    static TelemetrySnapshotsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
