#pragma once

#include <QByteArray>
#include <QString>

class HttpRequest;
class HttpResponse;

namespace http_request_processor_impl {

// The browser's session cookie "CorvanUserSessionId": the session id in
// lower-case hex, Secure, HttpOnly, SameSite Strict, for "/api/v1" only and
// only for the browser's session.
class CorvanUserSessionIdCookie
{
public:
    static const QString Name;

    CorvanUserSessionIdCookie() = default;
    explicit CorvanUserSessionIdCookie(const QByteArray &userSessionId);

    // An empty id when the request carries no usable cookie; a value that is
    // not hex is logged, masked.
    static CorvanUserSessionIdCookie getFrom(const HttpRequest &request);
    // Adds the Set-Cookie header; an empty id replaces the browser's cookie
    // with an empty one.
    void writeTo(HttpResponse *response) const;

    const QByteArray &userSessionId() const { return m_userSessionId; }

private:
    QByteArray m_userSessionId;
};

} // namespace http_request_processor_impl
