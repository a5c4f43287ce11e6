/*
 * Turns the attachment id in the path into a delete request, or builds none when the id does not
 * parse.
 */
#include "DeleteAttachmentJsonRequestHandler.h"

#include "client_server_protocol/DeleteAttachmentRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *DeleteAttachmentJsonRequestHandler::createRequest()
{
    qint64 attachmentId = 0;
    if (!parsePathId(&attachmentId))
        return nullptr;
    return new DeleteAttachmentRequest(Request::nextRequestId(), attachmentId);
}

} // namespace http_request_processor_impl
