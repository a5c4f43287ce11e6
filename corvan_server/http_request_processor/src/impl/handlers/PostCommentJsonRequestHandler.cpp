#include "PostCommentJsonRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *PostCommentJsonRequestHandler::createRequest()
{
    qint64 textMessageId = 0;
    if (!parsePathId(&textMessageId))
        return nullptr;
    // A message that does not exist gives room 0; the create check refuses it.
    const TextMessage parent = server()->engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    return createTextMessageRequest(parent.isNull() ? 0 : parent.roomId(), textMessageId);
}

} // namespace http_request_processor_impl
