#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Reads an attachment's thumbnail.
class AttachmentThumbnailRequest : public Request
{
public:
    AttachmentThumbnailRequest() : Request(NetworkMessageType::AttachmentThumbnailRequest) {}

    static AttachmentThumbnailRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }

private:
    // Clients build this request; the server only decodes it.
    AttachmentThumbnailRequest(qint32 requestId, qint64 attachmentId);

    qint64 m_attachmentId = 0;
};

} // namespace client_server_protocol
