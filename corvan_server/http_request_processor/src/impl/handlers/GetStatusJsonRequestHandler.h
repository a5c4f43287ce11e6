#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// GET status: who the caller is; the session id is empty for a caller
// authenticated by an access token or Basic credentials.
class GetStatusJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^status$")

    void start() override;
};

} // namespace http_request_processor_impl
