/*
 * Answers a request for the tail of a body. rangeStart() decides from the request and response
 * headers whether a range applies, and init() then turns the response into a 206 with the matching
 * headers, or a 416 when the offset lies past the end.
 */
#include "HttpResponseRangeBodyReader.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>

namespace http_server_core_impl {

qint64 HttpResponseRangeBodyReader::rangeStart(HttpRequestContext *context)
{
    const HttpResponse *response = context->response();
    const QIODevice *body = response->messageBody();
    // Only a 200 qualifies, so once init() has changed the status this returns -1 for the same
    // response.
    if (response->statusCode().value() != 200 || !body || !body->isOpen())
        return -1;
    const HttpContent requestHeaders = context->request()->headers();
    if (!requestHeaders.hasHeader(QStringLiteral("Range")))
        return -1;
    if (requestHeaders.hasHeader(QStringLiteral("If-Range"))) {
        const QString ifRange = requestHeaders.header(QStringLiteral("If-Range"));
        if (!response->headers().hasHeader(QStringLiteral("ETag")))
            return -1;
        // A date never matches: only the exact entity tag selects a range.
        const QDateTime asDate =
            QLocale(QLocale::English).toDateTime(ifRange, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss t"));
        if (asDate.isValid())
            return -1;
        if (ifRange != response->headers().header(QStringLiteral("ETag")))
            return -1;
    }
    // Only the start is captured: "bytes=100-199" gives 100, and "bytes=-500" does not match.
    static const QRegularExpression startPattern(QStringLiteral("bytes=(\\d+)-"));
    const QRegularExpressionMatch match = startPattern.match(requestHeaders.header(QStringLiteral("Range")));
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 start = match.captured(1).toLongLong(&ok, 10);
    // Digits too large for 64 bits fail the conversion and count as no range.
    return ok ? start : -1;
}

bool HttpResponseRangeBodyReader::init(HttpRequestContext *context)
{
    const qint64 start = rangeStart(context);
    if (start < 0)
        return false;
    HttpResponse *response = context->response();
    QIODevice *body = response->messageBody();
    setDevice(body);
    const qint64 size = body->size();
    HttpContent &headers = response->headers();
    // An empty body has size 0, so even start 0 ends up here.
    if (start > size - 1) {
        response->setStatusCode(416);
        headers.setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
        body->close();
        markNothingToSend();
        // True because the 416 is itself a complete response, with no body to stream.
        return true;
    }
    response->setStatusCode(206);
    // For start 100 and size 500 this gives "bytes 100-499/500" and a Content-Length of 400, as
    // the last position is inclusive.
    headers.setHeader(QStringLiteral("Content-Range"),
                      QStringLiteral("bytes %1-%2/%3").arg(start).arg(size - 1).arg(size));
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(size - start));
    return body->seek(start);
}

} // namespace http_server_core_impl
