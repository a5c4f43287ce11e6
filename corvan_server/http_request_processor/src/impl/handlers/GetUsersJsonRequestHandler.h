#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// GET users: the users the caller may know, as his chart names them, read
// from the engine on the spot without building the rest of the chart, and
// shown as the binary protocol shows them to him (UserRecordsForRequester);
// as many as one answer holds (JsonPageBudget), in user id order.
class GetUsersJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^users$")

    void start() override;
};

} // namespace http_request_processor_impl
