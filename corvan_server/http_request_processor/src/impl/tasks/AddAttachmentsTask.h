#pragma once

#include "JsonRequestHandlerTask.h"
#include "upload/UploadedFile.h"

#include <QList>

namespace http_request_processor_impl {

// Attaches the uploaded files to one message strictly one after another;
// the first failure ends the upload.
class AddAttachmentsTask : public JsonRequestHandlerTask
{
    Q_OBJECT

public:
    // uploadedFiles is not empty.
    AddAttachmentsTask(qint64 roomId, qint64 textMessageId, const QList<UploadedFile> &uploadedFiles,
                       JsonRequestHandler *handler);

    JsonResponse start() override;

private:
    JsonResponse startCurrent();
    void onFileDone(const JsonResponse &result);

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    const QList<UploadedFile> m_uploadedFiles;
    int m_index = 0;
};

} // namespace http_request_processor_impl
