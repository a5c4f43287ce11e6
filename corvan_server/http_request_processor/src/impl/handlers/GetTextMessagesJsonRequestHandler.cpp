/*
 * Supplies the room and parent ids for a page request and wraps the messages that come back.
 */
#include "GetTextMessagesJsonRequestHandler.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetTextMessagesJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    if (!parsePathId(&roomId))
        return nullptr;
    // An absent parent and one that does not parse both give 0.
    return createPageRequest(roomId, queryNumber(QStringLiteral("parent"), 0));
}

QJsonObject GetTextMessagesJsonRequestHandler::toJsonOf(const TextMessagesInRoomResponse &response)
{
    // With false, messages that have a parent are dropped whatever the request selected.
    return QJsonObject{{QStringLiteral("roomId"), response.roomId()},
                       {QStringLiteral("messages"), messagesToJson(response, false)}};
}

} // namespace http_request_processor_impl
