/*
 * Turns a finished response into values the connection's thread can write without touching the
 * context again. The request's range headers decide first between the whole body (200), its tail
 * from an offset (206) and no body at all (416); the length headers are then set to match. The
 * body leaves as bytes when it is a QBuffer and otherwise as a device placed at its first byte.
 * Status line and headers are copied last, and the head's text is put together from them later.
 */
#include "HttpAnswer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QBuffer>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QThread>

namespace http_server_core_impl {

namespace {

// The start offset the request asks for, or -1 when it is not a range
// request this server serves.
qint64 httpAnswerRangeStart(const HttpRequest *request, const HttpResponse *response)
{
    const QIODevice *body = response->messageBody();
    // Only a plain 200 with an open body can become a partial answer; -1 here and below means that
    // the response goes out as it is.
    if (response->statusCode().value() != 200 || !body || !body->isOpen())
        return -1;
    const HttpContent requestHeaders = request->headers();
    if (!requestHeaders.hasHeader(QStringLiteral("Range")))
        return -1;
    if (requestHeaders.hasHeader(QStringLiteral("If-Range"))) {
        const QString ifRange = requestHeaders.header(QStringLiteral("If-Range"));
        // Without an entity tag on the response there is nothing for If-Range to match, so the
        // whole body is sent.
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
    // Only the start is read, as each partial answer runs to the end of the body. A suffix range
    // such as "bytes=-500" has no digits before the dash, does not match and gets the whole body.
    static const QRegularExpression startPattern(QStringLiteral("bytes=(\\d+)-"));
    const QRegularExpressionMatch match = startPattern.match(requestHeaders.header(QStringLiteral("Range")));
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 start = match.captured(1).toLongLong(&ok, 10);
    // A number too large for 64 bits fails the conversion and counts as no range.
    return ok ? start : -1;
}

} // namespace

HttpAnswer HttpAnswer::fromContext(HttpRequestContext *context, QThread *connectionThread)
{
    HttpAnswer answer;
    const HttpRequest *request = context->request();
    HttpResponse *response = context->response();
    answer.isHeadOnly = request->method() == HttpMethod::Head;
    answer.keepsAlive = request->headers().connection().contains(QLatin1String("Keep-Alive"), Qt::CaseInsensitive);

    HttpContent &headers = response->headers();
    // A client or a proxy that reused a connection told to stay would send
    // its next request into the close.
    if (!answer.keepsAlive)
        headers.setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    // Only the server knows how the body goes out.
    for (const QString &name : {QStringLiteral("Content-Length"), QStringLiteral("Accept-Ranges"),
                                QStringLiteral("Transfer-Encoding"), QStringLiteral("Content-Range")})
        headers.removeHeader(name);
    QIODevice *body = response->messageBody();
    qint64 first = 0;
    qint64 size = 0;
    if (!body || !body->isOpen()) {
        body = nullptr;
    } else if (const qint64 start = httpAnswerRangeStart(request, response); start >= 0) {
        size = body->size();
        // For a body of 1000 bytes, start 999 still gives "bytes 999-999/1000", while 1000 gives
        // 416 without a body. An empty body has no valid start: even 0 is greater than -1.
        if (start > size - 1) {
            response->setStatusCode(416);
            body = nullptr;
        } else {
            response->setStatusCode(206);
            headers.setHeader(QStringLiteral("Content-Range"),
                              QStringLiteral("bytes %1-%2/%3").arg(start).arg(size - 1).arg(size));
            first = start;
        }
    } else {
        size = body->size();
        if (headers.header(QStringLiteral("Content-Type")) == QLatin1String("application/octet-stream"))
            headers.setHeader(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    }
    // A start of 200 in 1000 bytes announces 800; the announced length is the same for a HEAD
    // request.
    headers.setHeader(QStringLiteral("Content-Length"), QString::number(body ? size - first : 0));

    if (body) {
        if (auto *buffer = qobject_cast<QBuffer *>(body)) {
            answer.body = first == 0 ? buffer->data() : buffer->data().mid(first);
        } else if (!body->seek(first)) {
            answer.isWritable = false;
        } else {
            // Qt does not move an object that has a parent to another thread. Without a parent the
            // device also outlives the response, and the answer becomes its owner.
            body->setParent(nullptr);
            body->moveToThread(connectionThread);
            answer.device.reset(body);
            answer.deviceBytes = size - first;
        }
    }

    // Read only now, since the range handling above may have changed the status to 206 or 416.
    answer.statusLine = response->statusLine();
    answer.headers = headers;
    return answer;
}

QByteArray HttpAnswer::head() const
{
    // Trimming makes the head end in exactly one empty line, whatever the
    // last header value ends with.
    QByteArray head = statusLine.trimmed();
    head += "\r\n";
    head += headers.headersText().trimmed();
    head += "\r\n\r\n";
    return head;
}

} // namespace http_server_core_impl
