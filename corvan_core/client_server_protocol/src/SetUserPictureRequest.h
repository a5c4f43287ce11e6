#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "UserPictureProperties.h"

namespace client_server_protocol {

// Stores a user's picture; empty data removes it.
class SetUserPictureRequest : public Request
{
public:
    SetUserPictureRequest() : Request(NetworkMessageType::SetUserPictureRequest) {}
    SetUserPictureRequest(qint32 requestId, qint64 userId, const QByteArray &userPictureData,
                          const UserPictureProperties &userPictureProperties);

    static SetUserPictureRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // Without the request id; the picture shows only its size.
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    const QByteArray &userPictureData() const { return m_userPictureData; }
    const UserPictureProperties &userPictureProperties() const { return m_userPictureProperties; }

private:
    qint64 m_userId = 0;
    QByteArray m_userPictureData;
    UserPictureProperties m_userPictureProperties;
};

// Also the error reply to a refused SetUserPictureRequest.
class SetUserPictureResponse final
    : public ErrorOnlyResponse<SetUserPictureResponse, NetworkMessageType::SetUserPictureResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
