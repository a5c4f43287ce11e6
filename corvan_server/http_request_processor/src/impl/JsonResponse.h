#pragma once

#include "HttpResponseStatusCode.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

class HttpResponse;
class QJsonParseError;

namespace client_server_protocol {
class ResponseError;
}

namespace http_request_processor_impl {

// One answer of the JSON API: a status, the body's own keys and, on
// failure, an error text. The body always carries "httpStatusCode" too.
class JsonResponse
{
public:
    enum InternalErrorForm { InternalError };

    JsonResponse() = default;
    explicit JsonResponse(const QJsonObject &jsonObject);
    JsonResponse(HttpResponseStatusCode statusCode, const QString &errorText);
    explicit JsonResponse(const QString &errorText);
    explicit JsonResponse(const QJsonParseError &parseError);
    JsonResponse(InternalErrorForm, const QString &errorText);

    // The one mapping of a protocol response's error to an answer: a
    // refusal or a client's fault is 400, a server's fault 500.
    static JsonResponse fromResponseError(const client_server_protocol::ResponseError &error);

    HttpResponseStatusCode statusCode() const { return m_statusCode; }
    const QJsonObject &jsonObject() const { return m_jsonObject; }
    const QString &errorText() const { return m_errorText; }
    bool isOk() const { return m_statusCode.value() == 200; }

    QByteArray body() const;
    // Sets the status and sends the indented body, which makes the
    // response ready.
    void writeTo(HttpResponse *response) const;

private:
    HttpResponseStatusCode m_statusCode = 200;
    QJsonObject m_jsonObject;
    QString m_errorText;
};

} // namespace http_request_processor_impl

Q_DECLARE_METATYPE(http_request_processor_impl::JsonResponse)
