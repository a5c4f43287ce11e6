#pragma once

#include "JsonPageBudget.h"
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
    // Whether the page goes to older messages.
    bool isBackward() const;
    // The response's messages in ascending id, only the replies or only the
    // top-level ones, as many from the cursor on as one page's JSON holds
    // (JsonPageBudget): a page cut short goes on from its last message in
    // its direction, as any page does.
    QJsonArray messagesToJson(const client_server_protocol::TextMessagesInRoomResponse &response,
                              bool replies) const;

private:
    // A message too large for a page of its own (stored before texts were
    // bounded, or with attachments whose names escape to many times their
    // size) goes out cut as the binary road cuts one too large for a frame:
    // its text to the longest allowed, then its last attachments until it
    // fits. Updates bytes to the cut message's.
    static QJsonObject cutToFitAlone(QJsonObject json, const JsonPageBudget &budget, qint64 *bytes);
};

} // namespace http_request_processor_impl
