#include "MoveAttachmentToAnotherTextMessageRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *MoveAttachmentToAnotherTextMessageRequestHandler::handle()
{
    server()->engine()->attachmentEngine()->moveAttachmentToAnotherTextMessage(m_request.attachmentIdToBeMoved(),
                                                                               m_request.textMessageIdToMoveInto());
    return new MoveAttachmentToAnotherTextMessageResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
