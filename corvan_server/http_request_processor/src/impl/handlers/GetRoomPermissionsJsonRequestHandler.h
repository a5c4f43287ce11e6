#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// GET room-permissions/<roomId>: the caller's effective permissions in the
// room; all denied in a room the caller is not in or that does not exist.
class GetRoomPermissionsJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^room-permissions/\\d+$")

    void start() override;
};

} // namespace http_request_processor_impl
