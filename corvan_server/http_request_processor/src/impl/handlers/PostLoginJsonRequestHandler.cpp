/*
 * Turns a JSON login body into a LoginRequest, and its outcome into a cookie and an answer.
 * onResponseCreated writes the cookie first and then hands the response to the base class;
 * createJsonResponse and toJsonOf shape the body.
 */
#include "PostLoginJsonRequestHandler.h"

#include "CorvanUserSessionIdCookie.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include "client_server_protocol/LoginRequest.h"

#include <QJsonDocument>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *PostLoginJsonRequestHandler::createRequest()
{
    if (!context())
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(context()->request()->body());
    // Only a body that does not parse stops here. An array gives an empty object, and a missing or
    // non-string field reads as an empty string, so such a body goes on as a login with empty
    // credentials.
    if (document.isNull())
        return nullptr;
    const QJsonObject credentials = document.object();
    return new LoginRequest(Request::nextRequestId(), credentials.value(QLatin1String("userName")).toString(),
                            credentials.value(QLatin1String("password")).toString(), ClientType::Web, QString(),
                            false);
}

JsonResponse PostLoginJsonRequestHandler::createJsonResponse(const Response &response)
{
    const auto *loginResponse = dynamic_cast<const LoginResponse *>(&response);
    // A response of another type and any status but Success share one text, so the answer does not
    // tell whether the name or the password was wrong.
    if (!loginResponse || loginResponse->status() != LoginResponseStatus::Success)
        return JsonResponse(401, QStringLiteral("The username or password is invalid."));
    return JsonRequestHandlerOf::createJsonResponse(response);
}

QJsonObject PostLoginJsonRequestHandler::toJsonOf(const LoginResponse &response)
{
    return QJsonObject{{QStringLiteral("userId"), response.userId()},
                       {QStringLiteral("userSessionId"), QString::fromLatin1(response.userSessionId().toHex())}};
}

void PostLoginJsonRequestHandler::onResponseCreated(Response *response)
{
    // Only a look at the response: the pointer goes on to the base class below and is not to be
    // read after that call.
    const auto *loginResponse = dynamic_cast<const LoginResponse *>(response);
    if (context()) {
        const bool isSuccess = loginResponse && loginResponse->status() == LoginResponseStatus::Success;
        // Written before the base class handles the response, so that the cookie is in place when
        // the answer goes out.
        CorvanUserSessionIdCookie(isSuccess ? loginResponse->userSessionId() : QByteArray())
            .writeTo(context()->response());
    }
    JsonRequestHandlerOf::onResponseCreated(response);
}

} // namespace http_request_processor_impl
