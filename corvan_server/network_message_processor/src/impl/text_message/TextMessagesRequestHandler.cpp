#include "TextMessagesRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessagesResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessagesRequestHandler::handle()
{
    return new TextMessagesResponse(m_request.requestId(),
                                    server()->engine()->textMessageEngine()->textMessagesByTextMessageIdsAndUserId(
                                        m_request.textMessageIds().list(), userId()));
}

} // namespace network_message_processor_impl
