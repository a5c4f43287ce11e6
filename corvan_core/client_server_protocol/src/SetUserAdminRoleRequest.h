/*
 * Declares the message pair that changes a user's administrator role. Both classes convert through
 * a static fromArgs and an overriding toArgs, and default construction sets just the message type,
 * leaving the rest at its defaults.
 */
#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Grants (true) or revokes (false) the administrator role.
class SetUserAdminRoleRequest : public Request
{
public:
    SetUserAdminRoleRequest() : Request(NetworkMessageType::SetUserAdminRoleRequest) {}
    SetUserAdminRoleRequest(qint32 requestId, qint64 userId, bool isAdmin);

    static SetUserAdminRoleRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    bool isAdmin() const { return m_isAdmin; }

private:
    // 0 remains in a default-constructed request, including the one fromArgs returns on failure.
    qint64 m_userId = 0;
    bool m_isAdmin = false;
};

// The outcome of an administrator role change.
class SetUserAdminRoleResponse : public Response
{
public:
    SetUserAdminRoleResponse() : Response(NetworkMessageType::SetUserAdminRoleResponse) {}
    SetUserAdminRoleResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetUserAdminRoleResponse, requestId, error)
    {
    }

    // Returns a default-constructed response when the arguments cannot be read, so decoding
    // failure is separate from a received error.
    static SetUserAdminRoleResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
