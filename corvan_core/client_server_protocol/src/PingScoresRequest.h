#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the latency and jitter of the connected sessions of the users
// who share a room with the requester.
class PingScoresRequest : public Request
{
public:
    PingScoresRequest() : Request(NetworkMessageType::PingScoresRequest) {}
    explicit PingScoresRequest(qint32 requestId) : Request(NetworkMessageType::PingScoresRequest, requestId) {}

    static PingScoresRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
