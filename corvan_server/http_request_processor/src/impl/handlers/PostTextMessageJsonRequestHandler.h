#pragma once

#include "CreateTextMessageJsonRequestHandler.h"

namespace http_request_processor_impl {

// POST rooms/<roomId>/messages: a new top-level message in the room.
class PostTextMessageJsonRequestHandler : public CreateTextMessageJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Post, "^rooms/\\d+/messages$")

protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
