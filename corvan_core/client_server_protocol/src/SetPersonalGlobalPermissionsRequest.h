/*
 * Declares a request that pairs a user id with a GlobalPermissions value, and the response type
 * that answers it. The request is coded by its own methods, the response by what it inherits from
 * ErrorOnlyResponse.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "GlobalPermissions.h"

namespace client_server_protocol {

// Replaces the permissions laid over the basic global permissions for one
// user; administrators only.
class SetPersonalGlobalPermissionsRequest : public Request
{
public:
    // Sets the message type alone; fromArgs returns such a request when decoding fails.
    SetPersonalGlobalPermissionsRequest() : Request(NetworkMessageType::SetPersonalGlobalPermissionsRequest) {}
    SetPersonalGlobalPermissionsRequest(qint32 requestId, qint64 userId,
                                        const GlobalPermissions &personalGlobalPermissions);

    static SetPersonalGlobalPermissionsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    const GlobalPermissions &personalGlobalPermissions() const { return m_personalGlobalPermissions; }

private:
    // Stays 0 after a failed decode, whatever id was read.
    qint64 m_userId = 0;
    GlobalPermissions m_personalGlobalPermissions;
};

// The template takes the class itself and its message type, so both arguments must name this
// response.
class SetPersonalGlobalPermissionsResponse final
    : public ErrorOnlyResponse<SetPersonalGlobalPermissionsResponse,
                               NetworkMessageType::SetPersonalGlobalPermissionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
