/*
 * Writes the request's image data to the path given at construction, on a pool thread, and turns
 * the outcome into the response: an empty error for success, a fixed text for failure.
 */
#include "WriteAttachmentThumbnailResponseTask.h"

#include "AttachmentFileStorage.h"


#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

WriteAttachmentThumbnailResponseTask::WriteAttachmentThumbnailResponseTask(const SetAttachmentThumbnailRequest &request,
                                                                           const QString &thumbnailFilePath)
    : m_request(request)
    , m_thumbnailFilePath(thumbnailFilePath)
{
}

QString WriteAttachmentThumbnailResponseTask::writeFailedText()
{
    return QStringLiteral("Cannot set attachment thumbnail");
}

Response *WriteAttachmentThumbnailResponseTask::createResponse()
{
    if (AttachmentFileStorage::writeFileAt(m_thumbnailFilePath, m_request.thumbnailImageData()))
        return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
    // Log and client get the same text, which names neither the path nor the cause.
    qCritical().noquote() << writeFailedText();
    return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError(writeFailedText()));
}

} // namespace network_message_processor_impl
