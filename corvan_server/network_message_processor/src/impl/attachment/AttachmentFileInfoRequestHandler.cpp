/*
 * Answers from two sources: the attachment's record tells whether the id is known, and the file
 * system gives the file's existence and size.
 */
#include "AttachmentFileInfoRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentFileInfoResponse.h"

#include <QDebug>
#include <QFileInfo>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentFileInfoRequestHandler::handle()
{
    const qint64 attachmentId = m_request.attachmentId();
    // An unknown id gets the same answer as a known attachment without a file, false and 0; only
    // the log tells them apart.
    if (server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        qCritical().noquote() << QStringLiteral("Attachment not fount by attachmentId=%1").arg(attachmentId);
        return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, false, 0);
    }
    const QFileInfo file(AttachmentFileStorage::instance(server())->filePath(attachmentId));
    // False for a directory as well as for a missing path, and the size is then sent as 0.
    const bool exists = file.isFile();
    return new AttachmentFileInfoResponse(m_request.requestId(), attachmentId, exists, exists ? file.size() : 0);
}

} // namespace network_message_processor_impl
