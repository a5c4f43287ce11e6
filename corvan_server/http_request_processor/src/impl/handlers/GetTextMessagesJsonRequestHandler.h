#pragma once

#include "TextMessagesInRoomJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET rooms/<roomId>/messages: one page of the room's top-level messages;
// "parent" selects replies, which this endpoint leaves out.
class GetTextMessagesJsonRequestHandler : public TextMessagesInRoomJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^rooms/\\d+/messages$")

protected:
    client_server_protocol::Request *createRequest() override;
    QJsonObject toJsonOf(const client_server_protocol::TextMessagesInRoomResponse &response) override;
};

} // namespace http_request_processor_impl
