#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// A ping inside a UDP datagram of the session.
class UdpPingRequest : public Request
{
public:
    UdpPingRequest() : Request(NetworkMessageType::UdpPingRequest) {}
    explicit UdpPingRequest(qint32 requestId) : Request(NetworkMessageType::UdpPingRequest, requestId) {}

    static UdpPingRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

// The answer to a UDP ping; also the error reply to one sent over TCP.
class UdpPingResponse : public Response
{
public:
    UdpPingResponse() : Response(NetworkMessageType::UdpPingResponse) {}
    UdpPingResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::UdpPingResponse, requestId, error)
    {
    }

    static UdpPingResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
