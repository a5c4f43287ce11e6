#pragma once

#include "UsersToRoomsChartJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET rooms: the rooms of the caller's chart as the caller sees them.
class GetRoomsJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^rooms$")

protected:
    QJsonObject toJsonOf(const client_server_protocol::UsersToRoomsChartResponse &response) override;
};

} // namespace http_request_processor_impl
