#include "JsonRequestPathMatcher.h"

#include "HttpRequest.h"

namespace http_request_processor_impl {

JsonRequestPathMatcher::JsonRequestPathMatcher(HttpMethod method, const QString &pattern)
    : m_method(method)
    , m_expression(pattern)
{
    m_expression.optimize();
}

bool JsonRequestPathMatcher::matches(const HttpRequest &request) const
{
    // Tried route after route for every request: no copy of the path.
    if (request.method() != m_method)
        return false;
    const QString path = request.path();
    return path.startsWith(ApiPathPrefix)
           && m_expression.match(QStringView(path).mid(ApiPathPrefix.size())).hasMatch();
}

QString JsonRequestPathMatcher::match(const HttpRequest &request) const
{
    if (request.method() != m_method)
        return QString();
    const QString path = request.path();
    if (!path.startsWith(ApiPathPrefix))
        return QString();
    QString rest = path.mid(ApiPathPrefix.size());
    if (!m_expression.match(rest).hasMatch())
        return QString();
    // An empty rest still names a match.
    if (rest.isNull())
        rest = QLatin1String("");
    return rest;
}

} // namespace http_request_processor_impl
