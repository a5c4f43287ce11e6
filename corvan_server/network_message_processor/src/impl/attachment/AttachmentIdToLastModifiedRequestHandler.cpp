#include "AttachmentIdToLastModifiedRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentIdToLastModifiedResponse.h"
#include "client_server_protocol/ResponseFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentIdToLastModifiedRequestHandler::handle()
{
    const EntityIdToLastModifiedMap all =
        server()->engine()->attachmentEngine()->attachmentIdToLastModifiedMapByRoomIdAndRange(
            m_request.roomId(), m_request.attachmentIdRange());
    // A range of more entries than a frame holds is answered for its lower
    // part, and the answer's range says where that part ends.
    EntityIdRange range = m_request.attachmentIdRange();
    const EntityIdToLastModifiedMap taken = ResponseFrameBudget().takeIdTimes(all, &range);
    return new AttachmentIdToLastModifiedResponse(m_request.requestId(), m_request.roomId(), range, taken);
}

} // namespace network_message_processor_impl
