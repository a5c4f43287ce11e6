#include "TextMessageIdToLastModifiedRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageIdToLastModifiedRequestHandler::handle()
{
    // As the attachments' times: a range of more entries than a frame holds
    // is answered for its lower part, and the range says where it ends.
    EntityIdRange range = m_request.textMessageIdRange();
    const EntityIdToLastModifiedMap taken = ResponseFrameBudget().takeIdTimes(
        server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomIdAndRange(m_request.roomId(),
                                                                                              range),
        &range);
    return new TextMessageIdToLastModifiedResponse(m_request.requestId(), m_request.roomId(), range, taken);
}

} // namespace network_message_processor_impl
