/*
 * Holds the table that maps API paths to handler classes. Each row pairs two plain functions, one
 * giving the class's matcher and one creating a handler, so the table can be searched without
 * creating any handler. The login row stands apart because it is tried before authentication; a
 * new endpoint becomes reachable by getting a row in the list.
 */
#include "JsonRoutes.h"

#include "handlers/DeleteAttachmentJsonRequestHandler.h"
#include "handlers/DeleteTextMessageJsonRequestHandler.h"
#include "handlers/GetAttachmentJsonRequestHandler.h"
#include "handlers/GetCommentsJsonRequestHandler.h"
#include "handlers/GetRoomAvatarJsonRequestHandler.h"
#include "handlers/GetRoomPermissionsJsonRequestHandler.h"
#include "handlers/GetRoomsJsonRequestHandler.h"
#include "handlers/GetServerHealthJsonRequestHandler.h"
#include "handlers/GetStatusJsonRequestHandler.h"
#include "handlers/GetTextMessagesJsonRequestHandler.h"
#include "handlers/GetUserAvatarJsonRequestHandler.h"
#include "handlers/GetUsersJsonRequestHandler.h"
#include "handlers/PostLoginJsonRequestHandler.h"
#include "handlers/PostAttachFileJsonRequestHandler.h"
#include "handlers/PostCommentJsonRequestHandler.h"
#include "handlers/PostLogoutJsonRequestHandler.h"
#include "handlers/PostTextMessageJsonRequestHandler.h"
#include "handlers/ReadTextMessageJsonRequestHandler.h"
#include "handlers/ShareFilesJsonRequestHandler.h"

namespace http_request_processor_impl {

namespace {

template<typename Handler>
JsonRoute jsonRoute()
{
    // The matcher's address is taken, not called, so an expression is compiled only when its route
    // is first tried. The lambda captures nothing and therefore converts to the function pointer
    // that JsonRoute stores. Each call makes a new handler without a parent, which deletes itself
    // once finished.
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
    // Built once, on the first call, and shared by later ones. Position matters where two
    // expressions could match the same method and path: the row tried earlier then gets the
    // request, so a narrow route belongs before a broader one.
    static const QList<JsonRoute> routes = {
        jsonRoute<GetServerHealthJsonRequestHandler>(),
        jsonRoute<GetRoomsJsonRequestHandler>(),
        jsonRoute<GetUsersJsonRequestHandler>(),
        jsonRoute<PostLogoutJsonRequestHandler>(),
        jsonRoute<GetStatusJsonRequestHandler>(),
        jsonRoute<GetRoomPermissionsJsonRequestHandler>(),
        jsonRoute<GetTextMessagesJsonRequestHandler>(),
        jsonRoute<PostTextMessageJsonRequestHandler>(),
        jsonRoute<ReadTextMessageJsonRequestHandler>(),
        jsonRoute<DeleteTextMessageJsonRequestHandler>(),
        jsonRoute<GetCommentsJsonRequestHandler>(),
        jsonRoute<PostCommentJsonRequestHandler>(),
        jsonRoute<GetAttachmentJsonRequestHandler>(),
        jsonRoute<DeleteAttachmentJsonRequestHandler>(),
        jsonRoute<GetUserAvatarJsonRequestHandler>(),
        jsonRoute<GetRoomAvatarJsonRequestHandler>(),
        jsonRoute<ShareFilesJsonRequestHandler>(),
        jsonRoute<PostAttachFileJsonRequestHandler>(),
    };
    return routes;
}

} // namespace http_request_processor_impl
