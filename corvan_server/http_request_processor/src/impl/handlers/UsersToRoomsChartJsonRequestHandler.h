#pragma once

#include "JsonRequestHandler.h"

#include "client_server_protocol/UsersToRoomsChartResponse.h"

namespace http_request_processor_impl {

// The endpoints that read the caller's users-to-rooms chart, which every
// logged-in user may ask for.
class UsersToRoomsChartJsonRequestHandler
    : public JsonRequestHandlerOf<client_server_protocol::UsersToRoomsChartResponse>
{
protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
