#pragma once

#include "client_server_protocol/Response.h"

#include "UserSet.h"

namespace client_server_protocol {

// The users found, by ascending id. Its error part is not on the wire;
// the users never carry a password hash.
class UsersByUserIdsResponse : public Response
{
public:
    UsersByUserIdsResponse() : Response(NetworkMessageType::UsersByUserIdsResponse) {}
    UsersByUserIdsResponse(qint32 requestId, const UserSet &users);

    // Users of the same id are kept once.
    static UsersByUserIdsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    UserSet users() const { return m_users; }

private:
    UserSet m_users;
};

} // namespace client_server_protocol
