#pragma once

#include "UsersToRoomsChartJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET users: the users of the caller's chart.
class GetUsersJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^users$")

protected:
    QJsonObject toJsonOf(const client_server_protocol::UsersToRoomsChartResponse &response) override;
};

} // namespace http_request_processor_impl
