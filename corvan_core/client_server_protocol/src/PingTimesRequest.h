#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the most recent ping times of the sessions of the users who
// share a room with the requester.
class PingTimesRequest : public Request
{
public:
    PingTimesRequest() : Request(NetworkMessageType::PingTimesRequest) {}
    PingTimesRequest(qint32 requestId, qint32 maxPingTimesCount);

    static PingTimesRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 maxPingTimesCount() const { return m_maxPingTimesCount; }

private:
    qint32 m_maxPingTimesCount = 0;
};

} // namespace client_server_protocol
