#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Makes the server crash, to test its crash reports: 0 in the handling
// (main) thread, 1 in a worker thread, other values not at all;
// administrators only.
class SimulateServerCrashRequest : public Request
{
public:
    SimulateServerCrashRequest() : Request(NetworkMessageType::SimulateServerCrashRequest) {}
    SimulateServerCrashRequest(qint32 requestId, qint8 crashThreadType);

    // Never refuses and never logs: what is missing or mistyped reads as 0.
    static SimulateServerCrashRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint8 crashThreadType() const { return m_crashThreadType; }

private:
    qint8 m_crashThreadType = 0;
};

class SimulateServerCrashResponse final
    : public ErrorOnlyResponse<SimulateServerCrashResponse, NetworkMessageType::SimulateServerCrashResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
