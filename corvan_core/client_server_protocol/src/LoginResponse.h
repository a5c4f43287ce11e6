#pragma once

#include "client_server_protocol/LoginResponseStatus.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The outcome of a login; on success the new session's id and the
// user's id. Its error part is not on the wire: an error reply reaches
// the client as the status UnknownError.
class LoginResponse : public Response
{
public:
    LoginResponse() : Response(NetworkMessageType::LoginResponse) {}
    LoginResponse(qint32 requestId, LoginResponseStatus status, const QByteArray &userSessionId, qint64 userId,
                  bool isCloudModeEnabled);
    LoginResponse(qint32 requestId, const ResponseError &error);

    // The user id (-1) and the cloud-mode flag (false) are optional.
    static LoginResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    LoginResponseStatus status() const { return m_status; }
    QByteArray userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }

private:
    LoginResponseStatus m_status = LoginResponseStatus::UnknownError;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    bool m_isCloudModeEnabled = false;
};

} // namespace client_server_protocol
