#pragma once

#include "client_server_protocol/Response.h"

#include "User.h"

namespace client_server_protocol {

// The users found, in the server's ranking. Its error part is not on the
// wire; the users never carry a password hash.
class SearchUserResponse : public Response
{
public:
    SearchUserResponse() : Response(NetworkMessageType::SearchUserResponse) {}
    SearchUserResponse(qint32 requestId, const QList<User> &foundUsers);

    static SearchUserResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QList<User> foundUsers() const { return m_foundUsers; }

private:
    QList<User> m_foundUsers;
};

} // namespace client_server_protocol
