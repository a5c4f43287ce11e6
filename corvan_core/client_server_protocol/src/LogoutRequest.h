/*
 * Declares the logout request and its response, which add no fields of their own: the request id
 * and the error live in the base classes.
 */
#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Ends the sender's user session.
class LogoutRequest : public Request
{
public:
    // The form fromArgs returns when the arguments cannot be read.
    LogoutRequest() : Request(NetworkMessageType::LogoutRequest) {}
    explicit LogoutRequest(qint32 requestId) : Request(NetworkMessageType::LogoutRequest, requestId) {}

    static LogoutRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

// Confirms a logout; also the error reply to a refused LogoutRequest.
class LogoutResponse : public Response
{
public:
    LogoutResponse() : Response(NetworkMessageType::LogoutResponse) {}
    // The id is that of the request being answered; the error states the outcome.
    LogoutResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::LogoutResponse, requestId, error)
    {
    }

    static LogoutResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
