/*
 * Passes the requested id to the text message engine and answers with an empty error in every
 * case, as nothing is read back from the engine.
 */
#include "DeleteTextMessageRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *DeleteTextMessageRequestHandler::handle()
{
    server()->engine()->textMessageEngine()->deleteTextMessageByTextMessageId(m_request.textMessageId());
    return new DeleteTextMessageResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
