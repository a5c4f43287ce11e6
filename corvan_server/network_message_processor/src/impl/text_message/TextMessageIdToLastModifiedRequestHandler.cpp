#include "TextMessageIdToLastModifiedRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageIdToLastModifiedRequestHandler::handle()
{
    return new TextMessageIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.textMessageIdRange(),
        server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomIdAndRange(
            m_request.roomId(), m_request.textMessageIdRange()));
}

} // namespace network_message_processor_impl
