/*
 * Serves a page of replies by way of the shared paging code of the base class. The path names only
 * the parent message, so its room is looked up first.
 */
#include "GetCommentsJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *GetCommentsJsonRequestHandler::createRequest()
{
    qint64 textMessageId = 0;
    if (!parsePathId(&textMessageId))
        return nullptr;
    // A message that does not exist gives room 0, which nobody may read.
    const TextMessage parent = server()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    return createPageRequest(parent.isNull() ? 0 : parent.roomId(), textMessageId);
}

QJsonObject GetCommentsJsonRequestHandler::toJsonOf(const TextMessagesInRoomResponse &response)
{
    // Besides the messages, the answer repeats the room and the parent, so a client can place the
    // page without its request.
    return QJsonObject{{QStringLiteral("roomId"), response.roomId()},
                       {QStringLiteral("parentMessageId"), response.parentMessageId()},
                       {QStringLiteral("messages"), messagesToJson(response, true)}};
}

} // namespace http_request_processor_impl
