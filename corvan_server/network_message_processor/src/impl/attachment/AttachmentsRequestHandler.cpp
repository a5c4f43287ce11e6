#include "AttachmentsRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentsRequestHandler::handle()
{
    return new AttachmentsResponse(
        m_request.requestId(),
        server()->engine()->attachmentEngine()->attachmentsByAttachmentIds(m_request.attachmentIds().list()));
}

} // namespace network_message_processor_impl
