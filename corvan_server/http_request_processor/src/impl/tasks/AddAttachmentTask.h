#pragma once

#include "JsonRequestHandlerTask.h"
#include "upload/UploadedFile.h"

namespace http_request_processor_impl {

// Creates the record of one uploaded file on a message, copies the upload
// into the attachment's file and has it hashed.
class AddAttachmentTask : public JsonRequestHandlerTask
{
    Q_OBJECT

public:
    AddAttachmentTask(qint64 roomId, qint64 textMessageId, const UploadedFile &uploadedFile,
                      JsonRequestHandler *handler);

    JsonResponse start() override;

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;

private:
    void onImported(qint64 attachmentId, bool isImported);

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    const UploadedFile m_uploadedFile;
};

} // namespace http_request_processor_impl
