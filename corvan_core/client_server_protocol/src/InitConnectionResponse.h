#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Whether the session of an InitConnectionRequest exists. Its error part
// is not on the wire: an error reply reaches the client as UnknownError.
class InitConnectionResponse : public Response
{
public:
    enum Status : qint8 {
        Success = 0,
        NoSuchUserSessionError = 1,
        UnknownError = 3,
    };

    // Any other value is logged and becomes UnknownError.
    static Status castToStatus(qint8 value);

    InitConnectionResponse() : Response(NetworkMessageType::InitConnectionResponse) {}
    InitConnectionResponse(qint32 requestId, Status status);
    InitConnectionResponse(qint32 requestId, const ResponseError &error);

    static InitConnectionResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    Status status() const { return m_status; }

private:
    Status m_status = Success;
};

} // namespace client_server_protocol
