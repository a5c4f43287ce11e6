#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// POST messages/<messageId>/read: the caller has read the message now.
class ReadTextMessageJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Post, "^messages/\\d+/read$")

protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
