/*
 * Declares the message that reports a session as idle or active, and the message that answers it.
 * The two are paired by the request id that both constructors take.
 */
#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Reports whether the sender's session is idle.
class SetIdleStateRequest : public Request
{
public:
    SetIdleStateRequest() : Request(NetworkMessageType::SetIdleStateRequest) {}
    // Public, so code outside the class can build a filled request without going through
    // fromArgs().
    SetIdleStateRequest(qint32 requestId, bool isIdleState);

    static SetIdleStateRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    bool isIdleState() const { return m_isIdleState; }

private:
    bool m_isIdleState = false;
};

// Confirms a new idle state.
class SetIdleStateResponse : public Response
{
public:
    SetIdleStateResponse() : Response(NetworkMessageType::SetIdleStateResponse) {}
    // Takes the id of the request being answered, along with the outcome.
    SetIdleStateResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetIdleStateResponse, requestId, error)
    {
    }

    static SetIdleStateResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
