/*
 * Declares the answer to a password change: the request id and error kept by Response, plus the
 * user's id.
 */
#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The outcome of a password change.
class SetUserPasswordResponse : public Response
{
public:
    SetUserPasswordResponse() : Response(NetworkMessageType::SetUserPasswordResponse) {}
    SetUserPasswordResponse(qint32 requestId, const ResponseError &error, qint64 userId);

    static SetUserPasswordResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }

private:
    // Stays 0 when fromArgs cannot read its arguments.
    qint64 m_userId = 0;
};

} // namespace client_server_protocol
