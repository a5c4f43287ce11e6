#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// GET rooms: the caller's rooms as the caller sees them, read from the
// engine on the spot; the chart a client synchronises from would be built
// and checksummed for each call only to be dropped. As many as one answer
// holds (JsonPageBudget), in room id order.
class GetRoomsJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^rooms$")

    void start() override;
};

} // namespace http_request_processor_impl
