#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// A client's ping over TCP. It also reports the round trip of the
// client's previous ping, which the server keeps per session.
class TcpPingRequest : public Request
{
public:
    TcpPingRequest() : Request(NetworkMessageType::TcpPingRequest) {}
    TcpPingRequest(qint32 requestId, qint64 clientTimestampUtcInMillis, qint16 previousRoundTripTimeInMillis);

    // The previous round trip is optional (0).
    static TcpPingRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 clientTimestampUtcInMillis() const { return m_clientTimestampUtcInMillis; }
    qint16 previousRoundTripTimeInMillis() const { return m_previousRoundTripTimeInMillis; }

private:
    qint64 m_clientTimestampUtcInMillis = 0;
    qint16 m_previousRoundTripTimeInMillis = 0;
};

} // namespace client_server_protocol
