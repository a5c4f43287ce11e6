#include "JsonRoutes.h"

#include "handlers/GetRoomPermissionsJsonRequestHandler.h"
#include "handlers/GetRoomsJsonRequestHandler.h"
#include "handlers/GetServerHealthJsonRequestHandler.h"
#include "handlers/GetStatusJsonRequestHandler.h"
#include "handlers/GetUsersJsonRequestHandler.h"
#include "handlers/PostLoginJsonRequestHandler.h"
#include "handlers/PostLogoutJsonRequestHandler.h"

namespace http_request_processor_impl {

namespace {

template<typename Handler>
JsonRoute jsonRoute()
{
    return {&Handler::pathMatcher, []() -> JsonRequestHandler * { return new Handler; }};
}

} // namespace

const JsonRoute &jsonLoginRoute()
{
    static const JsonRoute route = jsonRoute<PostLoginJsonRequestHandler>();
    return route;
}

const QList<JsonRoute> &jsonRoutes()
{
    static const QList<JsonRoute> routes = {
        jsonRoute<GetServerHealthJsonRequestHandler>(),
        jsonRoute<GetRoomsJsonRequestHandler>(),
        jsonRoute<GetUsersJsonRequestHandler>(),
        jsonRoute<PostLogoutJsonRequestHandler>(),
        jsonRoute<GetStatusJsonRequestHandler>(),
        jsonRoute<GetRoomPermissionsJsonRequestHandler>(),
    };
    return routes;
}

} // namespace http_request_processor_impl
