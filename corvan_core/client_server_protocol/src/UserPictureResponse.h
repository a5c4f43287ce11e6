#pragma once

#include "client_server_protocol/Response.h"

#include "UserPicture.h"

namespace client_server_protocol {

// A user's picture, or why none is sent. Its error never travels.
class UserPictureResponse : public Response
{
public:
    enum Status : qint8 {
        StatusNotFound = 0,
        StatusNotModified = 1,
        CreatedOrUpdated = 2, // the only status that comes with a picture
    };

    UserPictureResponse() : Response(NetworkMessageType::UserPictureResponse) {}
    UserPictureResponse(qint32 requestId, Status status, qint64 userId, const UserPicture &userPicture);

    static UserPictureResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // Any other value is logged and becomes StatusNotModified.
    static Status castToStatus(qint8 value);
    static QString displayName(Status status);

    Status status() const { return m_status; }
    qint64 userId() const { return m_userId; }
    const UserPicture &userPicture() const { return m_userPicture; }

private:
    Status m_status = StatusNotModified;
    qint64 m_userId = 0;
    UserPicture m_userPicture;
};

} // namespace client_server_protocol
