/*
 * Declares the pair of messages that change an account's status and report the outcome. A message
 * is filled through its constructor and has no setters, so the receiver reads what fromArgs or the
 * sender put in. The response adds no fields of its own, as the request id and error are handed to
 * its base.
 */
#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "UserStatus.h"

namespace client_server_protocol {

// Changes an account's status.
class SetUserStatusRequest : public Request
{
public:
    // Used by fromArgs for a list it cannot read; passes no request id to the base.
    SetUserStatusRequest() : Request(NetworkMessageType::SetUserStatusRequest) {}
    SetUserStatusRequest(qint32 requestId, qint64 userId, UserStatus userStatus);

    // A status outside the list is logged and read as Suspended.
    static SetUserStatusRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    UserStatus userStatus() const { return m_userStatus; }

private:
    // 0 until the full constructor sets it, so a default request names user 0.
    qint64 m_userId = 0;
    UserStatus m_userStatus = UserStatus::Active;
};

// The outcome of a status change.
class SetUserStatusResponse : public Response
{
public:
    SetUserStatusResponse() : Response(NetworkMessageType::SetUserStatusResponse) {}
    SetUserStatusResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetUserStatusResponse, requestId, error)
    {
    }

    static SetUserStatusResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
