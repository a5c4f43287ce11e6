/*
 * Works through the uploaded files with one AddAttachmentTask at a time. Each child's finished
 * signal leads to onFileDone, which moves m_index on and starts the next child, until the list
 * ends or a child fails.
 */
#include "AddAttachmentsTask.h"

#include "AddAttachmentTask.h"

namespace http_request_processor_impl {

AddAttachmentsTask::AddAttachmentsTask(qint64 roomId, qint64 textMessageId, const QList<UploadedFile> &uploadedFiles,
                                       JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_uploadedFiles(uploadedFiles)
{
}

JsonResponse AddAttachmentsTask::start()
{
    // A failure to start the first file is returned from here; later files start after this call
    // has answered, so their failures go out through finish.
    const JsonResponse started = startCurrent();
    return started.isOk() ? started : failStart(started);
}

JsonResponse AddAttachmentsTask::startCurrent()
{
    auto *child = new AddAttachmentTask(m_roomId, m_textMessageId, m_uploadedFiles.at(m_index), handler());
    connect(child, &JsonRequestHandlerTask::finished, this, &AddAttachmentsTask::onFileDone);
    return child->start();
}

void AddAttachmentsTask::onFileDone(const JsonResponse &result)
{
    if (!result.isOk()) {
        finish(result);
        return;
    }
    // With two files, the first success makes m_index 1 and starts the second file; the next makes
    // it 2, the size of the list, and ends the task.
    if (++m_index == m_uploadedFiles.size()) {
        finish(JsonResponse(QJsonObject()));
        return;
    }
    const JsonResponse started = startCurrent();
    if (!started.isOk())
        finish(started);
}

} // namespace http_request_processor_impl
