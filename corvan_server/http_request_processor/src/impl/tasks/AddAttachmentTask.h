#pragma once

#include "JsonRequestHandlerTask.h"
#include "upload/UploadedFile.h"

class Attachment;

namespace http_request_processor_impl {

// Creates the record of one uploaded file on a message, stores the upload
// as the attachment's file (moved there on its last use, copied before)
// and gives the attachment its final state from the SHA-1 taken as the
// upload arrived: ready when it matches the declared checksum or none was
// declared, a mismatch otherwise.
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
    void onStored(qint64 attachmentId, bool isStored);
    // Ready when the hash is the declared checksum (or none was declared),
    // else a mismatch, whose file stays; false for the mismatch.
    bool verify(const Attachment &attachment);

    const qint64 m_roomId;
    const qint64 m_textMessageId;
    const UploadedFile m_uploadedFile;
};

} // namespace http_request_processor_impl
