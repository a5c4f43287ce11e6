#pragma once

#include "client_server_protocol/Response.h"

#include "User.h"

namespace client_server_protocol {

// The account as the server stored it, the null User when the request
// failed. It never carries the password hash.
class CreateUserResponse : public Response
{
public:
    CreateUserResponse() : Response(NetworkMessageType::CreateUserResponse) {}
    CreateUserResponse(qint32 requestId, const ResponseError &error, const User &createdUser);

    static CreateUserResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    User createdUser() const { return m_createdUser; }

private:
    User m_createdUser;
};

} // namespace client_server_protocol
