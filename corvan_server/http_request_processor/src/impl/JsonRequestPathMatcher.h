#pragma once

#include "HttpMethod.h"

#include <QRegularExpression>
#include <QString>

class HttpRequest;

namespace http_request_processor_impl {

// One route of the JSON API: a method and an expression, anchored by its
// author, over the path after "/api/v1/". Case-sensitive.
class JsonRequestPathMatcher
{
public:
    static constexpr QStringView ApiPathPrefix = u"/api/v1/";

    JsonRequestPathMatcher(HttpMethod method, const QString &pattern);

    bool matches(const HttpRequest &request) const;
    // The path after "/api/v1/" when the route matches, else a null string.
    QString match(const HttpRequest &request) const;

private:
    HttpMethod m_method;
    QRegularExpression m_expression;
};

} // namespace http_request_processor_impl
