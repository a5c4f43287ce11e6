#pragma once

#include "ResponseTask.h"

#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

#include <QString>

namespace network_message_processor_impl {

// Writes a thumbnail to its file and flushes it: up to 1 MiB and several
// waits for the disk that the main thread does not take.
class WriteAttachmentThumbnailResponseTask : public ResponseTask
{
public:
    WriteAttachmentThumbnailResponseTask(const client_server_protocol::SetAttachmentThumbnailRequest &request,
                                         const QString &thumbnailFilePath);

    static QString writeFailedText();

protected:
    client_server_protocol::Response *createResponse() override;

private:
    const client_server_protocol::SetAttachmentThumbnailRequest m_request;
    const QString m_thumbnailFilePath;
};

} // namespace network_message_processor_impl
