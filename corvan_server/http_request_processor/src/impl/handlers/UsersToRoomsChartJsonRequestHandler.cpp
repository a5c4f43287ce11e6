/*
 * Makes the chart request shared by the endpoints that read it; shaping the JSON is left to
 * subclasses.
 */
#include "UsersToRoomsChartJsonRequestHandler.h"

#include "client_server_protocol/UsersToRoomsChartRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *UsersToRoomsChartJsonRequestHandler::createRequest()
{
    return new UsersToRoomsChartRequest(Request::nextRequestId(), QByteArray());
}

} // namespace http_request_processor_impl
