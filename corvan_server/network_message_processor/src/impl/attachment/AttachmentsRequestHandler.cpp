/*
 * Fetches the requested attachments in one engine call and answers with those the frame budget
 * takes.
 */
#include "AttachmentsRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentsResponse.h"
#include "client_server_protocol/ResponseFrameBudget.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentsRequestHandler::handle()
{
    const AttachmentSet attachments =
        server()->engine()->attachmentEngine()->attachmentsByAttachmentIds(m_request.attachmentIds().list());
    // The budget may cut the list, without an error: an attachment absent here may still exist.
    return new AttachmentsResponse(m_request.requestId(),
                                   AttachmentSet(ResponseFrameBudget().takeWhileFits(attachments.attachments())));
}

} // namespace network_message_processor_impl
