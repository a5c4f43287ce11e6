/*
 * Holds one user id next to the base class's request id; the id is 0 in a default-constructed
 * request.
 */
#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the live sessions of a user.
class UserSessionInfosRequest : public Request
{
public:
    UserSessionInfosRequest() : Request(NetworkMessageType::UserSessionInfosRequest) {}
    UserSessionInfosRequest(qint32 requestId, qint64 userId);

    static UserSessionInfosRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }

private:
    qint64 m_userId = 0;
};

} // namespace client_server_protocol
