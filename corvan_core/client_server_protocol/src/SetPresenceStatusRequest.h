#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "PresenceStatus.h"

namespace client_server_protocol {

// The presence status that the sender's user selects.
class SetPresenceStatusRequest : public Request
{
public:
    SetPresenceStatusRequest() : Request(NetworkMessageType::SetPresenceStatusRequest) {}
    SetPresenceStatusRequest(qint32 requestId, PresenceStatus presenceStatus);

    // A status outside the list is logged and read as Undefined.
    static SetPresenceStatusRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    PresenceStatus presenceStatus() const { return m_presenceStatus; }

private:
    PresenceStatus m_presenceStatus = PresenceStatus::Undefined;
};

// Confirms a selected presence status.
class SetPresenceStatusResponse : public Response
{
public:
    SetPresenceStatusResponse() : Response(NetworkMessageType::SetPresenceStatusResponse) {}
    SetPresenceStatusResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetPresenceStatusResponse, requestId, error)
    {
    }

    static SetPresenceStatusResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
