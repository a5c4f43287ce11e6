#pragma once

#include "JsonRequestHandlerTask.h"
#include "upload/UploadedFile.h"

class Attachment;

namespace http_request_processor_impl {

// Hashes an imported attachment's file off the main thread, tells the
// room's connections how far it got, and gives the attachment its final
// state: ready when the hash matches the declared checksum or none was
// declared, a mismatch otherwise, failed when the file cannot be hashed.
class CalculateAttachmentHashTask : public JsonRequestHandlerTask
{
    Q_OBJECT

public:
    CalculateAttachmentHashTask(qint64 attachmentId, const UploadedFile &uploadedFile, JsonRequestHandler *handler);

    JsonResponse start() override;
    // Ready when the hash is the stored checksum, else a mismatch, whose
    // file stays.
    void updateAttachmentState(const Attachment &attachment, const QByteArray &hash);

private:
    void onProgress(qlonglong bytesProcessed, qlonglong bytesTotal);
    void onHashed(const QByteArray &result, const QString &errorString);

    const qint64 m_attachmentId;
    const UploadedFile m_uploadedFile;
};

} // namespace http_request_processor_impl
