#pragma once

#include "HttpResponseStatusCode.h"
#include "User.h"

#include <QByteArray>
#include <QString>

class HttpResponse;

namespace http_request_processor_impl {

// Who made an API request: the user and, when a session authenticated it,
// that session's id, when a web-API access token did, that token's digest,
// or when Basic credentials did, the password hash they matched (and the
// user's name, which they gave); or why the request names nobody.
class UserAuthResult
{
public:
    enum ErrorCode {
        Unauthorized = 0,
        BadRequest = 1,
        NoError = 2,
    };

    UserAuthResult(const User &user, const QByteArray &userSessionId,
                   const QByteArray &webApiAccessTokenHash = QByteArray(), const QString &passwordHash = QString());
    UserAuthResult(ErrorCode errorCode, const QString &errorText);

    ErrorCode errorCode() const { return m_errorCode; }
    const QString &errorText() const { return m_errorText; }
    const User &user() const { return m_user; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &webApiAccessTokenHash() const { return m_webApiAccessTokenHash; }
    const QString &passwordHash() const { return m_passwordHash; }
    // The name the Basic credentials gave; empty when none did.
    QString basicUserName() const { return m_passwordHash.isEmpty() ? QString() : m_user.userName(); }
    bool isOk() const { return m_errorCode == NoError; }

    static HttpResponseStatusCode toHttpResponseStatusCode(ErrorCode errorCode);
    // The JSON answer of the result: its mapped status and error text.
    void writeTo(HttpResponse *response) const;

private:
    ErrorCode m_errorCode = NoError;
    QString m_errorText;
    User m_user;
    QByteArray m_userSessionId;
    QByteArray m_webApiAccessTokenHash;
    QString m_passwordHash;
};

} // namespace http_request_processor_impl
