#pragma once

#include "JsonRequestHandler.h"

#include "client_server_protocol/TextMessagesInRoomResponse.h"

#include <QJsonArray>

namespace http_request_processor_impl {

// The endpoints that list one page of a room's messages, read from the
// query: "cursor" (the boundary, open), "limit", "direction" ("backward" or
// "back" go to older messages).
class TextMessagesInRoomJsonRequestHandler
    : public JsonRequestHandlerOf<client_server_protocol::TextMessagesInRoomResponse>
{
protected:
    client_server_protocol::Request *createPageRequest(qint64 roomId, qint64 parentTextMessageId) const;
    // The query item as a number: 0 when it does not parse, fallback when absent.
    qint64 queryNumber(const QString &name, qint64 fallback) const;
    // The response's messages in ascending id, only the replies or only the
    // top-level ones.
    static QJsonArray messagesToJson(const client_server_protocol::TextMessagesInRoomResponse &response,
                                     bool replies);
};

} // namespace http_request_processor_impl
