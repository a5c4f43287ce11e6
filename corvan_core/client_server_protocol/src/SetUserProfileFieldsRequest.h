#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "UserProperties.h"

namespace client_server_protocol {

// Replaces an account's profile fields with a complete record.
class SetUserProfileFieldsRequest : public Request
{
public:
    SetUserProfileFieldsRequest() : Request(NetworkMessageType::SetUserProfileFieldsRequest) {}
    SetUserProfileFieldsRequest(qint32 requestId, qint64 userId, const UserProperties &userProfileFields);

    // Empty bytes, or a record that does not decode, give the default record.
    static SetUserProfileFieldsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    UserProperties userProfileFields() const { return m_userProfileFields; }

private:
    qint64 m_userId = 0;
    UserProperties m_userProfileFields;
};

// The outcome of a profile change.
class SetUserProfileFieldsResponse : public Response
{
public:
    SetUserProfileFieldsResponse() : Response(NetworkMessageType::SetUserProfileFieldsResponse) {}
    SetUserProfileFieldsResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetUserProfileFieldsResponse, requestId, error)
    {
    }

    static SetUserProfileFieldsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
