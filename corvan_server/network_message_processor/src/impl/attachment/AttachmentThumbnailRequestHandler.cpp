/*
 * Answers a thumbnail request by reading the thumbnail through the server's AttachmentFileStorage,
 * straight inside handle(). The attachment itself is not looked up in the engine: the read alone
 * decides, and when it fails the answer carries an error and an empty array.
 */
#include "AttachmentThumbnailRequestHandler.h"

#include "AttachmentFileStorage.h"

#include "client_server_protocol/AttachmentThumbnailResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentThumbnailRequestHandler::handle()
{
    QByteArray thumbnail;
    if (!AttachmentFileStorage::instance(server())->readThumbnail(m_request.attachmentId(), &thumbnail))
        return new AttachmentThumbnailResponse(m_request.requestId(),
                                               ResponseError(QStringLiteral("Cannot read attachment thumbnail")),
                                               m_request.attachmentId(), QByteArray());
    return new AttachmentThumbnailResponse(m_request.requestId(), ResponseError(), m_request.attachmentId(), thumbnail);
}

} // namespace network_message_processor_impl
