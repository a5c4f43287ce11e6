/*
 * Builds the answers of the JSON API and writes them out. The constructors differ mainly in the
 * status they imply, and body merges status and error text into the object only when the answer is
 * serialized, so the stored object stays as it was given.
 */
#include "JsonResponse.h"

#include "HttpResponse.h"
#include "IndentedJson.h"

#include "client_server_protocol/ResponseError.h"

#include <QJsonParseError>

using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

namespace http_request_processor_impl {

JsonResponse::JsonResponse(const QJsonObject &jsonObject)
    : m_jsonObject(jsonObject)
{
}

JsonResponse::JsonResponse(HttpResponseStatusCode statusCode, const QString &errorText)
    : m_statusCode(statusCode)
    , m_errorText(errorText)
{
}

JsonResponse::JsonResponse(const QString &errorText)
    : JsonResponse(400, errorText)
{
}

JsonResponse::JsonResponse(const QJsonParseError &parseError)
    : JsonResponse(400, QStringLiteral("JSON Parse Error: ") + parseError.errorString())
{
}

// The unnamed tag only selects this overload; the same text without it would give a 400.
JsonResponse::JsonResponse(InternalErrorForm, const QString &errorText)
    : JsonResponse(500, errorText)
{
}

JsonResponse JsonResponse::fromResponseError(const ResponseError &error)
{
    // A failure never reads as success, even one that comes without a text.
    const QString text = error.errorText().isEmpty() ? error.errorCode().name() : error.errorText();
    switch (error.errorCode().value()) {
    case ResponseErrorCode::NoError:
        return JsonResponse();
    case ResponseErrorCode::CommonError:
    case ResponseErrorCode::ClientError:
        return JsonResponse(400, text);
    case ResponseErrorCode::ServerError:
        break;
    }
    // Reached for ServerError and also for a code outside the cases above, so an unknown error
    // counts as the server's.
    return JsonResponse(InternalError, text);
}

QByteArray JsonResponse::body() const
{
    QJsonObject object = m_jsonObject;
    // Inserted after the object's own keys, so a key of the same name is overwritten by the real
    // status.
    object.insert(QStringLiteral("httpStatusCode"), m_statusCode.value());
    if (!m_errorText.isEmpty())
        object.insert(QStringLiteral("errorText"), m_errorText);
    return IndentedJson::of(object);
}

void JsonResponse::writeTo(HttpResponse *response) const
{
    // The status has to be set first, as sending the body makes the response ready.
    response->setStatusCode(m_statusCode);
    response->sendMessageBody(body());
}

} // namespace http_request_processor_impl
