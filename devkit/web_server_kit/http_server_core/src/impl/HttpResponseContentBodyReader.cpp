/*
 * Prepares a response to send its whole body device, or fails when that device is missing or
 * closed.
 */
#include "HttpResponseContentBodyReader.h"

#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QIODevice>

namespace http_server_core_impl {

bool HttpResponseContentBodyReader::init(HttpRequestContext *context)
{
    HttpResponse *response = context->response();
    QIODevice *body = response->messageBody();
    if (!body || !body->isOpen())
        return false;
    setDevice(body);
    HttpContent &headers = response->headers();
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(body->size()));
    if (headers.header(QStringLiteral("Content-Type")) == QLatin1String("application/octet-stream"))
        headers.setHeader(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    // Content-Length announces the full size, so streaming has to begin at byte 0 wherever the
    // device was left.
    return body->seek(0);
}

} // namespace http_server_core_impl
