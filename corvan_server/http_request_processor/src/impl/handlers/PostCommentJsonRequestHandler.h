#pragma once

#include "CreateTextMessageJsonRequestHandler.h"

namespace http_request_processor_impl {

// POST messages/<messageId>/comments: a new reply to the message.
class PostCommentJsonRequestHandler : public CreateTextMessageJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Post, "^messages/\\d+/comments$")

protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
