#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Ends the session that the hash of its id names.
class DeleteUserSessionRequest : public Request
{
public:
    DeleteUserSessionRequest() : Request(NetworkMessageType::DeleteUserSessionRequest) {}
    DeleteUserSessionRequest(qint32 requestId, const QByteArray &userSessionIdHash);

    // A failed read logs the reader's own text, not "Wrong args:".
    static DeleteUserSessionRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QByteArray userSessionIdHash() const { return m_userSessionIdHash; }

private:
    QByteArray m_userSessionIdHash;
};

// The outcome of a DeleteUserSessionRequest.
class DeleteUserSessionResponse : public Response
{
public:
    DeleteUserSessionResponse() : Response(NetworkMessageType::DeleteUserSessionResponse) {}
    DeleteUserSessionResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::DeleteUserSessionResponse, requestId, error)
    {
    }

    static DeleteUserSessionResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
