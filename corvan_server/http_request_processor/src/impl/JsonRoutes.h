#pragma once

#include <QList>

namespace http_request_processor_impl {

class JsonRequestHandler;
class JsonRequestPathMatcher;

// One row of the route table: a handler class's matcher and a maker of
// its handlers.
struct JsonRoute
{
    const JsonRequestPathMatcher &(*pathMatcher)();
    JsonRequestHandler *(*create)();
};

// The login route, tried first and without authentication.
const JsonRoute &jsonLoginRoute();
// The routes that need an authenticated caller, in the order they are tried.
const QList<JsonRoute> &jsonRoutes();

} // namespace http_request_processor_impl
