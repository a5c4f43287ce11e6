#pragma once

#include "TextMessagesInRoomJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET messages/<messageId>/comments: one page of the replies to a message.
class GetCommentsJsonRequestHandler : public TextMessagesInRoomJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^messages/\\d+/comments$")

protected:
    client_server_protocol::Request *createRequest() override;
    QJsonObject toJsonOf(const client_server_protocol::TextMessagesInRoomResponse &response) override;
};

} // namespace http_request_processor_impl
