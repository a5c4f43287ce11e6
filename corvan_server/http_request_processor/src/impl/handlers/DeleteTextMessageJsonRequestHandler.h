#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// DELETE messages/<messageId>: the message with its attachments.
class DeleteTextMessageJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Delete, "^messages/\\d+$")

protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
