/*
 * Carries the session id between its raw bytes and the hex text of a cookie: getFrom decodes what
 * writeTo has encoded.
 */
#include "CorvanUserSessionIdCookie.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "SecretHex.h"

#include <QDebug>

namespace http_request_processor_impl {

const QString CorvanUserSessionIdCookie::Name = QStringLiteral("CorvanUserSessionId");

CorvanUserSessionIdCookie::CorvanUserSessionIdCookie(const QByteArray &userSessionId)
    : m_userSessionId(userSessionId)
{
}

CorvanUserSessionIdCookie CorvanUserSessionIdCookie::getFrom(const HttpRequest &request)
{
    const HttpCookie cookie = request.cookie(Name);
    // A missing cookie is an ordinary case and is not logged, unlike a malformed one.
    if (cookie.isNull())
        return CorvanUserSessionIdCookie();
    QByteArray userSessionId;
    if (!SecretHex::decode(cookie.value().toUtf8(), &userSessionId)) {
        qCritical().noquote() << "Cannot parse userSessionIdHex:" << SecretHex::masked(cookie.value().toUtf8());
        return CorvanUserSessionIdCookie();
    }
    return CorvanUserSessionIdCookie(userSessionId);
}

void CorvanUserSessionIdCookie::writeTo(HttpResponse *response) const
{
    // Hex keeps arbitrary bytes valid in a cookie: the bytes 0A FF become "0aff".
    HttpCookie cookie(Name, QString::fromLatin1(m_userSessionId.toHex()));
    // Secure keeps the cookie off plain HTTP, HttpOnly hides it from page scripts.
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setSameSite(QStringLiteral("Strict"));
    cookie.setPath(QStringLiteral("/api/v1"));
    response->setCookie(cookie);
}

} // namespace http_request_processor_impl
