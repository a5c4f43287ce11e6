// links: http_request_processor
// Random bytes as the fields of a web API request that the server reads
// before any handler: its target, its Authorization and Cookie values and a
// part's Content-Disposition, one per line. Checks that a normalized web
// client path never climbs and normalizes to itself, that the plain split of
// an Authorization value agrees with the header pattern, that the session
// cookie decodes to the hex it was sent as, and that a Content-Disposition
// written for a file name holds no line break.
#include "ContentDisposition.h"
#include "CorvanUserSessionIdCookie.h"
#include "FuzzSupport.h"
#include "JsonRequestPathMatcher.h"
#include "JsonRoutes.h"
#include "UserAuthenticator.h"
#include "WebClientPath.h"
#include "upload/MultipartParts.h"

#include "HttpMultipartFormDataPart.h"
#include "HttpRequest.h"

#include <QRegularExpression>

#include <cstdint>

using namespace http_request_processor_impl;

namespace {

void checkNormalizedPath(const QString &path)
{
    const QString normalized = WebClientPath::normalized(path);
    if (normalized.isNull())
        return;
    check(normalized.startsWith(QLatin1Char('/')));
    check(!normalized.contains(QChar(0)));
    if (normalized.size() > 1) {
        for (const QString &segment : normalized.mid(1).split(QLatin1Char('/')))
            check(!segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String(".."));
    }
    check(WebClientPath::normalized(normalized) == normalized);
}

void checkAuthorization(const QString &authorization)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\w+)\\s+([^\\r\\n]+)$"));
    QString scheme;
    QString credentials;
    if (!UserAuthenticator::splitPlainAuthorization(authorization, &scheme, &credentials))
        return;
    const QRegularExpressionMatch match = pattern.match(authorization);
    check(match.hasMatch());
    check(match.captured(1) == scheme);
    check(match.captured(2) == credentials);
}

void checkContentDisposition(const QString &fileName)
{
    const QString header = contentDisposition(QStringLiteral("inline"), fileName);
    for (const QChar c : header)
        check(c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = input.split('\n');
    const QString target = QString::fromUtf8(lines.value(0));
    const QString authorization = QString::fromUtf8(lines.value(1));
    const QString cookie = QString::fromUtf8(lines.value(2));
    const QString disposition = QString::fromUtf8(lines.value(3));

    HttpContent headers;
    headers.addHeader(QStringLiteral("Authorization"), authorization);
    headers.addHeader(QStringLiteral("Cookie"), cookie);
    for (const HttpMethod method : {HttpMethod::Get, HttpMethod::Post, HttpMethod::Delete}) {
        const HttpRequest request(nullptr, method, target, headers, QByteArray(), HttpMultipartFormData());
        check(!request.path().contains(QLatin1Char('?')));
        for (const JsonRoute &route : jsonRoutes() + QList<JsonRoute>{jsonLoginRoute()})
            check(route.pathMatcher().matches(request) == !route.pathMatcher().match(request).isNull());
        (void)request.queryItems();
        const QByteArray sessionId = CorvanUserSessionIdCookie::getFrom(request).userSessionId();
        if (!sessionId.isEmpty())
            check(sessionId.toHex()
                  == request.cookie(CorvanUserSessionIdCookie::Name).value().toLower().toLatin1());
    }

    const QString path = target.section(QLatin1Char('?'), 0, 0);
    (void)WebClientPath::isWebClientPath(path);
    checkNormalizedPath(path);
    checkAuthorization(authorization);

    HttpContent partHeaders;
    partHeaders.addHeader(QStringLiteral("Content-Disposition"), disposition);
    const HttpMultipartFormDataPart part(partHeaders, {}, {}, QByteArray());
    const QString fileName = partFileName(part);
    checkContentDisposition(fileName);
    checkContentDisposition(disposition);
    return 0;
}
