#pragma once

#include "client_server_protocol/Response.h"

#include "UserSessionInfoList.h"

namespace client_server_protocol {

// The live sessions of a user, each named by the hash of its id.
class UserSessionInfosResponse : public Response
{
public:
    UserSessionInfosResponse() : Response(NetworkMessageType::UserSessionInfosResponse) {}
    UserSessionInfosResponse(qint32 requestId, const ResponseError &error, qint64 userId,
                             const UserSessionInfoList &userSessionInfos);

    static UserSessionInfosResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    UserSessionInfoList userSessionInfos() const { return m_userSessionInfos; }

private:
    qint64 m_userId = 0;
    UserSessionInfoList m_userSessionInfos;
};

} // namespace client_server_protocol
