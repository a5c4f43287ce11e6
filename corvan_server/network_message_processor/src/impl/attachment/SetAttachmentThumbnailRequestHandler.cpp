#include "SetAttachmentThumbnailRequestHandler.h"

#include "AttachmentChange.h"
#include "HandlerTurns.h"
#include "response_task/WriteAttachmentThumbnailResponseTask.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"

#include <QDebug>

#include <memory>

namespace network_message_processor_impl {

using namespace client_server_protocol;

SetAttachmentThumbnailRequestHandler::~SetAttachmentThumbnailRequestHandler()
{
    // The next one writes in a later turn; it goes the same way if it is
    // deleted before.
    if (auto *next = HandlerTurns<SetAttachmentThumbnailRequestHandler>::leave(this, m_request.attachmentId()))
        next->continueLater(&SetAttachmentThumbnailRequestHandler::writeThumbnail);
}

void SetAttachmentThumbnailRequestHandler::startAndDeleteLater()
{
    if (HandlerTurns<SetAttachmentThumbnailRequestHandler>::enter(this, m_request.attachmentId()))
        writeThumbnail();
}

// A failure is told to the client too: it would otherwise wait for a
// thumbnail that never comes.
void SetAttachmentThumbnailRequestHandler::writeThumbnail()
{
    if (foundAttachment().isNull())
        return;
    const QString path = AttachmentFileStorage::instance(server())->thumbnailFilePath(m_request.attachmentId());
    ResponseTask::start(new WriteAttachmentThumbnailResponseTask(m_request, path), this,
                        &SetAttachmentThumbnailRequestHandler::thumbnailWritten);
}

void SetAttachmentThumbnailRequestHandler::thumbnailWritten(Response *response)
{
    std::unique_ptr<Response> written(response);
    // A deletion meanwhile has taken the attachment's files already or
    // takes them once stored, its folders too, which may have failed the
    // write; a thumbnail written since must not stay.
    const Attachment attachment = foundAttachment();
    if (attachment.isNull()) {
        AttachmentFileStorage::instance(server())->deleteThumbnail(m_request.attachmentId());
        return;
    }
    if (!written || written->error() != ResponseError())
        return finalize(written.release());
    const AttachmentChange hasThumbnail{.properties = AttachmentProperties(true)};
    server()->engine()->attachmentEngine()->updateAttachment(hasThumbnail.appliedTo(attachment));
    finalize(written.release());
}

Attachment SetAttachmentThumbnailRequestHandler::foundAttachment()
{
    const Attachment attachment =
        server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_request.attachmentId());
    if (attachment.isNull()) {
        const QString text = EngineError::attachmentNotFoundByAttachmentId(m_request.attachmentId());
        qCritical().noquote() << text;
        finalize(new SetAttachmentThumbnailResponse(m_request.requestId(), ResponseError(text)));
    }
    return attachment;
}

} // namespace network_message_processor_impl
