/*
 * Builds a result either from a user with the credential that matched or from an error, and turns
 * it into a JSON response through the status mapping.
 */
#include "UserAuthResult.h"

#include "JsonResponse.h"

#include <QDebug>

namespace http_request_processor_impl {

UserAuthResult::UserAuthResult(const User &user, const QByteArray &userSessionId,
                               const QByteArray &webApiAccessTokenHash, const QString &passwordHash)
    : m_user(user)
    , m_userSessionId(userSessionId)
    , m_webApiAccessTokenHash(webApiAccessTokenHash)
    , m_passwordHash(passwordHash)
{
}

UserAuthResult::UserAuthResult(ErrorCode errorCode, const QString &errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

HttpResponseStatusCode UserAuthResult::toHttpResponseStatusCode(ErrorCode errorCode)
{
    switch (errorCode) {
    case Unauthorized:
        return 401;
    case BadRequest:
        return 400;
    case NoError:
        return 200;
    }
    // Reached only by a value outside the enum; with no default label, a compiler can warn about
    // an enumerator left out of the switch.
    qCritical() << "Unhandled case";
    return 500;
}

void UserAuthResult::writeTo(HttpResponse *response) const
{
    JsonResponse(toHttpResponseStatusCode(m_errorCode), m_errorText).writeTo(response);
}

} // namespace http_request_processor_impl
