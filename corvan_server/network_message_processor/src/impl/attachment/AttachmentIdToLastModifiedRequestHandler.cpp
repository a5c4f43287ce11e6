#include "AttachmentIdToLastModifiedRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentIdToLastModifiedResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentIdToLastModifiedRequestHandler::handle()
{
    return new AttachmentIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.attachmentIdRange(),
        server()->engine()->attachmentEngine()->attachmentIdToLastModifiedMapByRoomIdAndRange(
            m_request.roomId(), m_request.attachmentIdRange()));
}

} // namespace network_message_processor_impl
