#include "SetAttachmentThumbnailRequestHandler.h"

#include "AttachmentChange.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"

#include <QDebug>

namespace network_message_processor_impl {

using namespace client_server_protocol;

// A failure is told to the client too: it would otherwise wait for a
// thumbnail that never comes.
Response *SetAttachmentThumbnailRequestHandler::handle()
{
    AttachmentEngine *attachments = server()->engine()->attachmentEngine();
    const Attachment attachment = attachments->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull()) {
        const QString text = EngineError::attachmentNotFoundByAttachmentId(m_request.attachmentId());
        qCritical().noquote() << text;
        return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError(text));
    }
    if (!AttachmentFileStorage::instance(server())->writeThumbnail(attachment.attachmentId(),
                                                                   m_request.thumbnailImageData())) {
        const QString text = QStringLiteral("Cannot set attachment thumbnail");
        qCritical().noquote() << text;
        return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError(text));
    }
    attachments->updateAttachment(AttachmentChange{.properties = AttachmentProperties(true)}.appliedTo(attachment));
    return new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
